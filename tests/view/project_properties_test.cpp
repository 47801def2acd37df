// The project's credits and options as they go to the Author Information dialog and back.
#include "view/project_properties.h"

#include <gtest/gtest.h>

#include "document/ostrand_doc.h"

// Checks the line-break conversion by itself, then the trip between a document and
// ProjectProperties in both directions. The store tests each get a new document from the fixture,
// read it with ProjectPropertiesFromDocument and, when testing the way back, hand the values to
// ApplyProjectProperties.
TEST(ProjectPropertiesText, EveryLineBreakBecomesCrLf) {
    // A bare \n gains a \r, while an existing \r\n is not doubled: in "a\r\n\nb\n" only the second
    // and third \n change.
    const std::pair<const char*, const char*> cases[] = {
        {"", ""},
        {"one line", "one line"},
        {"a\nb", "a\r\nb"},
        {"a\r\nb", "a\r\nb"},
        {"a\r\n\nb\n", "a\r\n\r\nb\r\n"},
        {"lone\rcarriage", "lone\rcarriage"},
    };
    for (const auto& [text, expected] : cases) {
        EXPECT_EQ(WithCrLfLineBreaks(text), expected) << text;
    }
}

class ProjectPropertiesStore : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(m_doc.OnNewDocument()); }
    COstrandDoc m_doc;
};

TEST_F(ProjectPropertiesStore, TakesTheDocumentsValues) {
    m_doc.SetComment("Made\nfor Kim", false);
    m_doc.SetAuthor("Ann", false);
    m_doc.m_bCompress = 1;
    const ProjectProperties values = ProjectPropertiesFromDocument(m_doc);
    EXPECT_EQ(values.strSignature, "Made\r\nfor Kim");
    EXPECT_EQ(values.strAuthor, "Ann");
    EXPECT_EQ(values.bCompress, 1);
    // From here on the expected values are a new document's own, since the test sets none of them.
    EXPECT_EQ(values.bAutoOpenSegments, 1);
    EXPECT_EQ(values.nOpenSegPercent, 20);
    EXPECT_EQ(values.nRepeatCount, 4);
    EXPECT_EQ(values.bAutoRepeat, 1);
    EXPECT_EQ(values.strVertSpecies, "Walnut");
}

TEST_F(ProjectPropertiesStore, StoringUnchangedValuesStillMarksTheProjectModified) {
    ApplyProjectProperties(m_doc, ProjectPropertiesFromDocument(m_doc));
    EXPECT_TRUE(m_doc.IsModified());
}

TEST_F(ProjectPropertiesStore, StoresEveryValueButANegativePercentage) {
    ProjectProperties values = ProjectPropertiesFromDocument(m_doc);
    values.strAuthor = "Bo";
    values.strSignature = "x\r\ny";
    values.bCompress = 1;
    values.bAutoOpenSegments = 0;
    values.nOpenSegPercent = 35;
    values.nRepeatCount = 6;
    values.bAutoRepeat = 0;
    values.strVertSpecies = "Maple";
    ApplyProjectProperties(m_doc, values);
    EXPECT_EQ(std::string(m_doc.GetAuthor()), "Bo");
    // Storing does not turn the line breaks back into \n.
    EXPECT_EQ(std::string(m_doc.GetComment()), "x\r\ny");
    EXPECT_EQ(m_doc.m_bCompress, 1);
    EXPECT_FALSE(m_doc.m_bAutoCalcOpenSeg);
    EXPECT_EQ(m_doc.m_nOpenSegPercent, 35);
    EXPECT_EQ(m_doc.m_nRepeatCount, 6);
    EXPECT_EQ(m_doc.m_bAutoRepeat, 0);
    EXPECT_EQ(std::string(m_doc.GetVertSpecies()), "Maple");

    // The negative value that matters is the one already in the document: 35 replaced the earlier
    // percentage, but with -1 held the incoming 10 is dropped.
    m_doc.m_nOpenSegPercent = -1;
    values.nOpenSegPercent = 10;
    ApplyProjectProperties(m_doc, values);
    EXPECT_EQ(m_doc.m_nOpenSegPercent, -1);
}
