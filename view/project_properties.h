#pragma once

#include <string>

class COstrandDoc;

// The project's credits and options as the Author Information dialog shows and returns them.
struct ProjectProperties {
    std::string strAuthor;
    std::string strSignature;  // the project comment, line breaks as CR LF
    int bCompress = 0;
    int bAutoOpenSegments = 0;
    int nOpenSegPercent = 0;
    int nRepeatCount = 4;
    int bAutoRepeat = 0;
    std::string strVertSpecies = "Walnut";
};

// Every line break of the text as CR LF, whether it came as LF or as CR LF.
std::string WithCrLfLineBreaks(const std::string& text);

ProjectProperties ProjectPropertiesFromDocument(const COstrandDoc& doc);

// Stores what the dialog returned with OK. The comment, the author and the vertical-spacer
// species always mark the document modified; the options only when they change. The
// open-segment percentage is left alone while the document's is negative.
void ApplyProjectProperties(COstrandDoc& doc, const ProjectProperties& values);
