// Plans: walking the row chain, the edits the document makes to it, and teardown of long
// chains of rows and plans.
#include "model/plan.h"

#include <gtest/gtest.h>

#include <memory>

#include "resources/string_ids.h"

namespace {

// Builds plans of three rows or of many thousands, edits the chain, and compares the plan's
// answers with the row pointers that AppendRow and InsertRowAfter returned. Rows are handed over
// as unique_ptr, and UnlinkRow hands ownership back, so the raw pointers kept here only observe.
// FlatRow serves the tests on small plans, while those on the remembered top and on teardown use
// rows without a type set. The current row and the remembered last row must not go on naming a row
// that has left the plan.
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
    // Owns the three rows; the pointers below it run from bottom to top and are valid only while
    // their rows live.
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

    // The foreign row is a valid row in a chain of its own, so only a look at this plan's chain
    // can tell it apart.
    CPlan other;
    CRowCollection* foreign = other.AppendRow(FlatRow());
    EXPECT_EQ(plan.GetPreviousRow(foreign), nullptr);
    EXPECT_FALSE(plan.ContainsRow(foreign));
    EXPECT_TRUE(plan.ContainsRow(second));
}

TEST_F(ThreeRowPlan, InsertingAfterNothingMakesTheNewBottomRow) {
    // A null predecessor means the bottom of the stack, so the old first row becomes the second.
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
    // The row must come away alone; a link left on it would still lead into the plan's chain.
    EXPECT_EQ(taken->GetNext(), nullptr);
    EXPECT_EQ(plan.GetFirstRow(), second);
    EXPECT_EQ(plan.GetRowCount(), 2);
    // The current row was the one taken out. Left set, the pointer would dangle once the caller
    // frees the row.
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
    // A null result means nothing was taken, and the row still belongs to the other plan.
    EXPECT_EQ(plan.UnlinkRow(foreign), nullptr);
    EXPECT_EQ(plan.UnlinkRow(nullptr), nullptr);
    EXPECT_EQ(plan.GetRowCount(), 3);
    EXPECT_EQ(other.GetFirstRow(), foreign);
}

TEST(Plan, UnlinkingTheOnlyRowLeavesThePlanEmpty) {
    CPlan plan;
    CRowCollection* only = plan.AppendRow(FlatRow());
    // The returned owner is a temporary, so the row is freed at the end of this statement and the
    // pointer to it must not be used afterwards.
    EXPECT_NE(plan.UnlinkRow(only), nullptr);
    EXPECT_EQ(plan.GetFirstRow(), nullptr);
    EXPECT_EQ(plan.GetLastRow(), nullptr);
}

// Fault guarded here: every appended row walked the whole stack to find the top, so reading
// 100k rows took 26 s. Appending steps over no row already in the plan.
TEST(Plan, AppendingARowStepsOverNoRowBelowIt) {
    CPlan plan;
    constexpr int kRows = 20'000;
    for (int i = 0; i < kRows; ++i) {
        plan.AppendRow(std::make_unique<CRowCollection>());
    }
    // Counting steps instead of measuring time gives the same result on a slow machine.
    EXPECT_EQ(plan.StepsWalked(), 0u);
    // A chain of three appended at once: the walk to its top is its own two rows.
    auto chain = std::make_unique<CRowCollection>();
    // InsertAfter returns the row it inserted, so the second call links behind that one and the
    // chain keeps its order.
    chain->InsertAfter(std::make_unique<CRowCollection>())
        ->InsertAfter(std::make_unique<CRowCollection>());
    plan.AppendRow(std::move(chain));
    plan.AppendRow(std::make_unique<CRowCollection>());
    plan.AppendRow(std::make_unique<CRowCollection>());
    // The two single appends after the chain add no steps, which shows that the plan remembered
    // the chain's top and not its first row. The count is 20,000 + 3 + 2.
    EXPECT_EQ(plan.StepsWalked(), 2u);
    EXPECT_EQ(plan.GetRowCount(), kRows + 5);
}

// The remembered top must follow every edit of the chain, or an append would link the row
// into the middle, or behind a freed row.
TEST(Plan, TheLastRowFollowsEveryEditOfTheChain) {
    // Finds the top by following the links from the first row, independently of what the plan
    // remembers; an empty plan gives null.
    auto walkedLast = [](const CPlan& plan) {
        CRowCollection* row = plan.GetFirstRow();
        while (row != nullptr && row->GetNext() != nullptr) {
            row = row->GetNext();
        }
        return row;
    };
    struct Case {
        const char* what;
        // A plain function pointer is enough because the edits capture nothing; they get the plan
        // and its rows in the order they were appended.
        void (*edit)(CPlan& plan, CRowCollection* bottom, CRowCollection* middle,
                     CRowCollection* top);
    };
    const Case cases[] = {
        {"top unlinked",
         [](CPlan& p, CRowCollection*, CRowCollection*, CRowCollection* t) { p.UnlinkRow(t); }},
        {"middle unlinked",
         [](CPlan& p, CRowCollection*, CRowCollection* m, CRowCollection*) { p.UnlinkRow(m); }},
        {"bottom unlinked",
         [](CPlan& p, CRowCollection* b, CRowCollection*, CRowCollection*) { p.UnlinkRow(b); }},
        {"all unlinked",
         [](CPlan& p, CRowCollection* b, CRowCollection* m, CRowCollection* t) {
             // Taken from the top down, so each call removes the row that is last at that moment:
             // the last row falls back to the middle, then the bottom, then null.
             p.UnlinkRow(t);
             p.UnlinkRow(m);
             p.UnlinkRow(b);
         }},
        {"top then middle unlinked",
         [](CPlan& p, CRowCollection*, CRowCollection* m, CRowCollection* t) {
             p.UnlinkRow(t);
             p.UnlinkRow(m);
         }},
        {"inserted after the top",
         [](CPlan& p, CRowCollection*, CRowCollection*, CRowCollection* t) {
             p.InsertRowAfter(t, std::make_unique<CRowCollection>());
         }},
        {"inserted in the middle",
         [](CPlan& p, CRowCollection*, CRowCollection* m, CRowCollection*) {
             p.InsertRowAfter(m, std::make_unique<CRowCollection>());
         }},
        {"inserted at the bottom",
         [](CPlan& p, CRowCollection*, CRowCollection*, CRowCollection*) {
             p.InsertRowAfter(nullptr, std::make_unique<CRowCollection>());
         }},
        {"linked by the row itself",
         [](CPlan&, CRowCollection*, CRowCollection*, CRowCollection* t) {
             // The plan is not called here, so the row it remembers as its top now has one above
             // it that GetLastRow must still find.
             t->InsertAfter(std::make_unique<CRowCollection>());
         }},
    };
    for (const Case& c : cases) {
        CPlan plan;
        CRowCollection* bottom = plan.AppendRow(std::make_unique<CRowCollection>());
        CRowCollection* middle = plan.AppendRow(std::make_unique<CRowCollection>());
        CRowCollection* top = plan.AppendRow(std::make_unique<CRowCollection>());
        // Rows unlinked by an edit are freed inside it, as the returned owner is dropped. From
        // here on only the plan is asked, not the three pointers.
        c.edit(plan, bottom, middle, top);
        EXPECT_EQ(plan.GetLastRow(), walkedLast(plan)) << c.what;
        const int count = plan.GetRowCount();
        // An append shows where the plan really links: after "all unlinked" it must start a new
        // chain, taking the count from 0 to 1.
        CRowCollection* appended = plan.AppendRow(std::make_unique<CRowCollection>());
        EXPECT_EQ(plan.GetLastRow(), appended) << c.what;
        EXPECT_EQ(walkedLast(plan), appended) << c.what;
        EXPECT_EQ(plan.GetRowCount(), count + 1) << c.what;
    }
}

TEST(Plan, LongChainsOfPlansAndRowsAreFreedWithoutDeepRecursion) {
    auto plans = std::make_unique<CPlan>();
    CPlan* last = plans.get();
    for (int i = 0; i < 200'000; ++i) {
        // Each plan owns the next one, so a plain member-by-member teardown would nest one
        // destructor call per plan, 200,000 deep.
        last->m_pNext = std::make_unique<CPlan>();
        last = last->m_pNext.get();
    }
    // The long row chain hangs on the last plan, so a single reset has to take down both chains.
    CRowCollection* row = last->AppendRow(std::make_unique<CRowCollection>());
    for (int i = 0; i < 200'000; ++i) {
        row = row->InsertAfter(std::make_unique<CRowCollection>());
    }
    plans.reset();
    // Getting here is the check: running out of stack would have ended the process during the
    // reset.
    SUCCEED();
}

}  // namespace
