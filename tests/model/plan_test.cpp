// Plans: walking the row chain, the edits the document makes to it, and teardown of long
// chains of rows and plans.
#include "model/plan.h"

#include <gtest/gtest.h>

#include <memory>

#include "resources/string_ids.h"

namespace {

std::unique_ptr<CRowCollection> FlatRow() {
    auto row = std::make_unique<CRowCollection>();
    row->SetType(res::IDS_RING_FLAT, true);
    return row;
}

class ThreeRowPlan : public testing::Test {
protected:
    void SetUp() override {
        first = plan.AppendRow(FlatRow());
        second = plan.AppendRow(FlatRow());
        third = plan.AppendRow(FlatRow());
    }
    CPlan plan;
    CRowCollection* first = nullptr;
    CRowCollection* second = nullptr;
    CRowCollection* third = nullptr;
};

TEST(Plan, NewPlanIsNamedMyPlanAndEmpty) {
    const CPlan plan;
    EXPECT_EQ(plan.m_strName, "My Plan");
    EXPECT_EQ(plan.GetFirstRow(), nullptr);
    EXPECT_EQ(plan.GetLastRow(), nullptr);
    EXPECT_EQ(plan.GetRowCount(), 0);
    EXPECT_EQ(plan.m_pCurrentRow, nullptr);
    EXPECT_EQ(plan.GetNext(), nullptr);
    EXPECT_EQ(plan.GetPreviousRow(nullptr), nullptr);
}

TEST_F(ThreeRowPlan, WalksFromFirstToLast) {
    EXPECT_EQ(plan.GetRowCount(), 3);
    EXPECT_EQ(plan.GetFirstRow(), first);
    EXPECT_EQ(plan.GetLastRow(), third);
    EXPECT_EQ(first->GetNext(), second);
    EXPECT_EQ(second->GetNext(), third);
}

TEST_F(ThreeRowPlan, PreviousRowIsNullForFirstNullAndForeignRows) {
    EXPECT_EQ(plan.GetPreviousRow(third), second);
    EXPECT_EQ(plan.GetPreviousRow(second), first);
    EXPECT_EQ(plan.GetPreviousRow(first), nullptr);
    EXPECT_EQ(plan.GetPreviousRow(nullptr), nullptr);

    CPlan other;
    CRowCollection* foreign = other.AppendRow(FlatRow());
    EXPECT_EQ(plan.GetPreviousRow(foreign), nullptr);
    EXPECT_FALSE(plan.ContainsRow(foreign));
    EXPECT_TRUE(plan.ContainsRow(second));
}

TEST_F(ThreeRowPlan, InsertingAfterNothingMakesTheNewBottomRow) {
    CRowCollection* bottom = plan.InsertRowAfter(nullptr, FlatRow());
    EXPECT_EQ(plan.GetFirstRow(), bottom);
    EXPECT_EQ(bottom->GetNext(), first);
    CRowCollection* middle = plan.InsertRowAfter(second, FlatRow());
    EXPECT_EQ(second->GetNext(), middle);
    EXPECT_EQ(middle->GetNext(), third);
    EXPECT_EQ(plan.GetRowCount(), 5);
}

TEST_F(ThreeRowPlan, UnlinkingTheFirstRowMakesTheSecondFirst) {
    plan.m_pCurrentRow = first;
    std::unique_ptr<CRowCollection> taken = plan.UnlinkRow(first);
    EXPECT_EQ(taken.get(), first);
    EXPECT_EQ(taken->GetNext(), nullptr);
    EXPECT_EQ(plan.GetFirstRow(), second);
    EXPECT_EQ(plan.GetRowCount(), 2);
    EXPECT_EQ(plan.m_pCurrentRow, nullptr);
}

TEST_F(ThreeRowPlan, UnlinkingAMiddleRowClosesTheGapAndKeepsAnotherCurrentRow) {
    plan.m_pCurrentRow = first;
    std::unique_ptr<CRowCollection> taken = plan.UnlinkRow(second);
    EXPECT_EQ(taken.get(), second);
    EXPECT_EQ(first->GetNext(), third);
    EXPECT_EQ(plan.m_pCurrentRow, first);
}

TEST_F(ThreeRowPlan, UnlinkingARowOfAnotherPlanChangesNothing) {
    CPlan other;
    CRowCollection* foreign = other.AppendRow(FlatRow());
    EXPECT_EQ(plan.UnlinkRow(foreign), nullptr);
    EXPECT_EQ(plan.UnlinkRow(nullptr), nullptr);
    EXPECT_EQ(plan.GetRowCount(), 3);
    EXPECT_EQ(other.GetFirstRow(), foreign);
}

TEST(Plan, UnlinkingTheOnlyRowLeavesThePlanEmpty) {
    CPlan plan;
    CRowCollection* only = plan.AppendRow(FlatRow());
    EXPECT_NE(plan.UnlinkRow(only), nullptr);
    EXPECT_EQ(plan.GetFirstRow(), nullptr);
    EXPECT_EQ(plan.GetLastRow(), nullptr);
}

TEST(Plan, LongChainsOfPlansAndRowsAreFreedWithoutDeepRecursion) {
    auto plans = std::make_unique<CPlan>();
    CPlan* last = plans.get();
    for (int i = 0; i < 200'000; ++i) {
        last->m_pNext = std::make_unique<CPlan>();
        last = last->m_pNext.get();
    }
    CRowCollection* row = last->AppendRow(std::make_unique<CRowCollection>());
    for (int i = 0; i < 200'000; ++i) {
        row = row->InsertAfter(std::make_unique<CRowCollection>());
    }
    plans.reset();
    SUCCEED();
}

}  // namespace
