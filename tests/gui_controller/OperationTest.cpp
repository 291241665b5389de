// The GUI's undo scope against a recording operation of the extension.

#include "RecordingContext.h"
#include "ovOperation.h"

#include <gtest/gtest.h>

using Log = std::vector<std::string>;

TEST(UndoScope, StartsOnMakingAndCommitsOnLeaving) {
    RecordingContext context;
    {
        ovOperation scope("(ov) Change Exposure", &context);
        EXPECT_EQ(context.log, (Log{"valid?", "get operation", "start (ov) Change Exposure"}));
    }
    EXPECT_EQ(context.log,
              (Log{"valid?", "get operation", "start (ov) Change Exposure", "valid?", "get operation", "commit"}));
}

TEST(UndoScope, NestedScopesCommitInnerFirst) {
    RecordingContext context;
    {
        ovOperation outer("(ov) Library Material", &context);
        ovOperation inner("(ov) Material Color Changed", &context);
    }
    Log calls;
    for (const auto& entry : context.log)
        if (entry.rfind("start", 0) == 0 || entry == "commit") calls.push_back(entry);
    EXPECT_EQ(calls, (Log{"start (ov) Library Material", "start (ov) Material Color Changed", "commit", "commit"}));
}

TEST(UndoScope, AModelClosedInsideTheScopeIsNotCommitted) {
    RecordingContext context;
    {
        ovOperation scope("(ov) Insert Light", &context);
        context.modelValid = false;
    }
    EXPECT_EQ(context.log, (Log{"valid?", "get operation", "start (ov) Insert Light", "valid?"}));
}

TEST(UndoScope, AnInvalidModelNeitherStartsNorCommits) {
    RecordingContext context;
    context.modelValid = false;
    { ovOperation scope("(ov) Change Light Radius", &context); }
    EXPECT_EQ(context.log, (Log{"valid?", "valid?"}));
}

TEST(UndoScope, ANullContextDoesNothing) {
    // Nothing to observe but that no call is made through a null pointer.
    EXPECT_NO_FATAL_FAILURE({ ovOperation scope("(ov) Nothing", nullptr); });
}
