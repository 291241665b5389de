// The GUI's undo scope and undoable edit against a recording operation of the
// extension.

#include "RecordingContext.h"
#include "UndoableEdit.h"
#include "ovOperation.h"

#include <gtest/gtest.h>

#include <stdexcept>

using namespace orvelle::testkit;

using Log = std::vector<std::string>;

namespace {

// The steps and the writes, without the validity and operation look-ups.
Log StepsAndWrites(const Log& log) {
    // Keeps entries that start with "start", plus "commit" and "write"; rfind(prefix, 0) == 0 is a
    // prefix test. For example, {"valid?", "get operation", "start X", "write", "valid?", "get
    // operation", "commit"} becomes {"start X", "write", "commit"}.
    Log kept;
    for (const auto& entry : log)
        if (entry.rfind("start", 0) == 0 || entry == "commit" || entry == "write") kept.push_back(entry);
    return kept;
}

} // namespace

// Making the scope asks for validity, fetches the operation and starts a step. Leaving it asks
// both again before committing.
TEST(UndoScope, StartsOnMakingAndCommitsOnLeaving) {
    RecordingContext context;
    context.recordsAsks = true;
    {
        ovOperation scope("(ov) Change Exposure", &context);
        EXPECT_EQ(context.log, (Log{"valid?", "get operation", "start (ov) Change Exposure"}));
    }
    EXPECT_EQ(context.log,
              (Log{"valid?", "get operation", "start (ov) Change Exposure", "valid?", "get operation", "commit"}));
}

// Destructors run in reverse order, so the inner scope commits first, and both starts come before
// either commit.
TEST(UndoScope, NestedScopesCommitInnerFirst) {
    RecordingContext context;
    context.recordsAsks = true;
    {
        ovOperation outer("(ov) Library Material", &context);
        ovOperation inner("(ov) Material Color Changed", &context);
    }
    Log calls;
    for (const auto& entry : context.log)
        if (entry.rfind("start", 0) == 0 || entry == "commit") calls.push_back(entry);
    EXPECT_EQ(calls, (Log{"start (ov) Library Material", "start (ov) Material Color Changed", "commit", "commit"}));
}

// Validity is checked again at the end of the scope. Once it is false, the operation is not
// fetched and commit is not called.
TEST(UndoScope, AModelClosedInsideTheScopeIsNotCommitted) {
    RecordingContext context;
    context.recordsAsks = true;
    {
        ovOperation scope("(ov) Insert Light", &context);
        context.modelValid = false;
    }
    EXPECT_EQ(context.log, (Log{"valid?", "get operation", "start (ov) Insert Light", "valid?"}));
}

// With the model invalid from the start, only the two validity checks appear.
TEST(UndoScope, AnInvalidModelNeitherStartsNorCommits) {
    RecordingContext context;
    context.recordsAsks = true;
    context.modelValid = false;
    { ovOperation scope("(ov) Change Light Radius", &context); }
    EXPECT_EQ(context.log, (Log{"valid?", "valid?"}));
}

TEST(UndoScope, ANullContextDoesNothing) {
    // Nothing to observe but that no call is made through a null pointer.
    EXPECT_NO_FATAL_FAILURE({ ovOperation scope("(ov) Nothing", nullptr); });
}

// The edit runs between start and commit, and its return value, 7, passes through unchanged.
TEST(UndoableEdit, WritesInsideOneStepAndAnswersWhatTheEditAnswers) {
    RecordingContext context;
    context.recordsAsks = true;
    const int answer = UndoableEdit("(ov) Change Light Radius", &context, [&] {
        context.log.push_back("write");
        return 7;
    });
    EXPECT_EQ(answer, 7);
    EXPECT_EQ(StepsAndWrites(context.log), (Log{"start (ov) Change Light Radius", "write", "commit"}));
}

// When the edit throws, the step is still committed exactly once, and the same exception type
// reaches EXPECT_THROW.
TEST(UndoableEdit, AnEditLeavingByAnExceptionStillClosesItsStepOnce) {
    RecordingContext context;
    context.recordsAsks = true;
    EXPECT_THROW(UndoableEdit("(ov) Change Light Name", &context,
                              [&] {
                                  context.log.push_back("write");
                                  throw std::runtime_error("refused");
                              }),
                 std::runtime_error);
    EXPECT_EQ(StepsAndWrites(context.log), (Log{"start (ov) Change Light Name", "write", "commit"}));
}
