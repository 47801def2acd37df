/*
 * Carries a project's credits and options from the document into a plain ProjectProperties value
 * and back, so they can be shown and edited apart from the document. ProjectPropertiesFromDocument
 * fills the value and turns the comment's line breaks into CR LF; ApplyProjectProperties stores
 * the value, comment line breaks as they then stand.
 */
#include "view/project_properties.h"

#include "document/ostrand_doc.h"

std::string WithCrLfLineBreaks(const std::string& text) {
    std::string result;
    result.reserve(text.size() + text.size() / 16);
    for (std::size_t i = 0; i < text.size(); ++i) {
        // A CR without an LF after it is copied as it stands, so "a\r\nb\n" becomes "a\r\nb\r\n"
        // and a second pass changes nothing.
        if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') {
            continue;  // the LF that follows writes the pair
        }
        if (text[i] == '\n') {
            result += '\r';
        }
        result += text[i];
    }
    return result;
}

ProjectProperties ProjectPropertiesFromDocument(const COstrandDoc& doc) {
    ProjectProperties values;
    values.strSignature = WithCrLfLineBreaks(doc.GetComment());
    values.strAuthor = doc.GetAuthor();
    values.bCompress = doc.m_bCompress;
    values.bAutoOpenSegments = doc.m_bAutoCalcOpenSeg ? 1 : 0;
    values.nOpenSegPercent = doc.m_nOpenSegPercent;
    values.nRepeatCount = doc.m_nRepeatCount;
    values.bAutoRepeat = doc.m_bAutoRepeat;
    values.strVertSpecies = doc.GetVertSpecies();
    return values;
}

void ApplyProjectProperties(COstrandDoc& doc, const ProjectProperties& values) {
    doc.SetComment(values.strSignature.c_str(), true);
    doc.SetAuthor(values.strAuthor.c_str(), true);
    if (doc.m_bCompress != values.bCompress) {
        doc.m_bCompress = values.bCompress;
        doc.SetModifiedFlag(true);
    }
    doc.SetOpenSegPercent(values.nOpenSegPercent);
    doc.SetAutoCalcOpenSeg(values.bAutoOpenSegments != 0);
    doc.SetRepeatCount(values.nRepeatCount);
    doc.SetAutoRepeat(values.bAutoRepeat);
    doc.SetVertSpecies(values.strVertSpecies.c_str(), true);
}
