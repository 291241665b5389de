// Nested undo operations and the error path through a C++ operation.
#include "EmbeddedRuby.h"

#include "Dictionary.h"
#include "OperationCapsule.h"
#include "OrvelleApp.h"
#include "AppObject.h"
#include "RubyDictionary.h"
#include "rubyOperation.h"

#include <gtest/gtest.h>

using orvelle::ruby::OperationCapsule;
using orvelle::ruby::RubyDictionary;
using orvelle::ruby::rubyOperation;
using orvelle::testkit::Eval;

namespace {

// Created once through Ruby and kept in a global, so the collector keeps the owner's object alive
// for the whole run; every operation and dictionary in this file shares this one owner.
orvelle::OrvelleApp& Owner() {
    static orvelle::OrvelleApp* app = orvelle::ruby::AppOfValue(Eval("$operation_owner = OrvelleLib.new"));
    return *app;
}

// Tests compare this count before and after a step rather than checking it directly, since earlier
// tests leave their own steps in the model's undo history.
long UndoSteps() {
    return RARRAY_LEN(Eval("Sketchup.active_model._undo_steps"));
}

// The value is spliced into the Ruby source between single quotes, so it must hold no single
// quote.
void Change(const char* value) {
    Eval(std::string("$target.set_attribute('d', 'k', '") + value + "')");
}

} // namespace

// The open count goes 1, 2, 3 on the three starts and 2, 1, 0 on the commits; only the start at 0
// and the commit down to 0 reach the host, so Middle and Inner add no step of their own and the
// one step is named Outer.
TEST(Operation, ThreeNestedOperationsMakeOneUndoStepNamedAfterTheOutermost) {
    Eval("$target = Sketchup.active_model.entities.add_group");
    reference_pointer<rubyOperation> operation(new rubyOperation(Eval("Sketchup.active_model"), &Owner()));
    const long before = UndoSteps();
    operation->StartOperation("(ov) Outer");
    Change("1");
    operation->StartOperation("(ov) Middle");
    operation->StartOperation("(ov) Inner");
    Change("2");
    operation->CommitOperation();
    operation->CommitOperation();
    Change("3");
    // Two commits have run, but the count is still 1, so the host operation stays open.
    EXPECT_EQ(Eval("Sketchup.active_model._operation_open?"), Qtrue);
    operation->CommitOperation();
    EXPECT_EQ(Eval("Sketchup.active_model._operation_open?"), Qfalse);
    // On a count of zero the commit changes nothing, and the count stays at zero as checked below.
    operation->CommitOperation(); // nothing left to commit
    EXPECT_EQ(UndoSteps(), before + 1);
    EXPECT_EQ(Eval("Sketchup.active_model._undo_steps.last == '(ov) Outer'"), Qtrue);
    EXPECT_EQ(operation->OpenCount(), 0u);
}

// After file_new the operation's model is no longer the active one; a commit and a start still
// move the count, 1 to 0 and back to 1, without reaching that model, and the final commit leaves
// the new active model with nothing open.
TEST(Operation, AClosedModelTakesNoOperationButNestingStaysBalanced) {
    reference_pointer<rubyOperation> operation(new rubyOperation(Eval("Sketchup.active_model"), &Owner()));
    operation->StartOperation("(ov) Before Close");
    Eval("Sketchup.file_new");
    EXPECT_NO_THROW(operation->CommitOperation()); // the closed model is not asked
    EXPECT_NO_THROW(operation->StartOperation("(ov) After Close"));
    EXPECT_EQ(operation->OpenCount(), 1u);
    operation->CommitOperation();
    EXPECT_EQ(Eval("Sketchup.active_model._operation_open?"), Qfalse);
}

// RecordingModel logs each argument list given to start_operation and a :commit for each commit;
// the inner capsule adds neither, so each case records one start and one commit.
TEST(Operation, TheHostVersionDecidesTheArgumentsOfStartOperation) {
    Eval(
        "class RecordingModel; attr_reader :calls; def initialize = @calls = []; def valid? = true; "
        "def start_operation(*a) = @calls << a; def commit_operation = @calls << :commit; end");
    RubyDictionary* dictionary = RubyDictionary::Instance();
    // The dictionary is shared by all tests, so the host's version is saved here and put back
    // after the loop.
    const int hostMajor = dictionary->majorVersion;
    struct Case {
        const char* version;
        const char* expected;
    } cases[] = {{"8.0.16846", "[[\"(ov) Step\", true], :commit]"},
                 {"6.4.112", "[[\"(ov) Step\"], :commit]"},
                 {"beta", "[[\"(ov) Step\"], :commit]"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.version);
        // A version of 8 gives the two-argument form with true; 6 and the unparseable "beta" give
        // the one-argument form.
        dictionary->majorVersion = RubyDictionary::MajorVersionOf(c.version);
        Eval("$recording = RecordingModel.new");
        {
            reference_pointer<rubyOperation> operation(new rubyOperation(Eval("$recording"), &Owner()));
            OperationCapsule outer("(ov) Step", operation.get());
            OperationCapsule inner("(ov) Inner", operation.get());
        }
        EXPECT_EQ(Eval(std::string("$recording.calls.inspect == '") + c.expected + "'"), Qtrue)
            << orvelle::ruby::RubyStringBytes(Eval("$recording.calls.inspect"));
    }
    dictionary->majorVersion = hostMajor;
}

// The capsule opens an operation, the edit to the real group succeeds, and the refusing entity
// then raises $boom; it comes back as a RubyError while the capsule's destructor closes the
// operation, so the earlier edit still makes one undo step.
TEST(Operation, AHostErrorInsideAnOperationComesBackWithEverythingReleased) {
    Eval(
        "$boom = RuntimeError.new('set_attribute refused'); $target = Sketchup.active_model.entities.add_group; "
        "class RefusingEntity; def valid? = true; def set_attribute(*) = raise($boom); end");
    reference_pointer<rubyOperation> operation(new rubyOperation(Eval("Sketchup.active_model"), &Owner()));
    reference_pointer<Dictionary> refusing(new Dictionary(Eval("RefusingEntity.new"), "d", &Owner()));
    // Counts are taken before the capsule, so any mark, cell or reference left over from the
    // failed call shows up in the checks below.
    const std::size_t marks = Owner().MarkCount();
    const std::size_t cells = refusing->Values()->CellCount();
    const long steps = UndoSteps();

    VALUE raised = Qnil;
    try {
        OperationCapsule capsule("(ov) Refused Edit", operation.get());
        Change("made before the error");
        refusing->SetWString("d", "k", L"never stored");
        FAIL() << "the host error was swallowed";
    } catch (const orvelle::ruby::RubyError& error) {
        raised = error.Exception();
    }
    EXPECT_EQ(raised, Eval("$boom"));
    // Once the error has been turned into a C++ exception, the interpreter holds no pending
    // exception.
    EXPECT_EQ(Eval("$!"), Qnil); // nothing left pending in the interpreter
    EXPECT_EQ(Eval("Sketchup.active_model._operation_open?"), Qfalse);
    EXPECT_EQ(UndoSteps(), steps + 1);
    EXPECT_EQ(operation->OpenCount(), 0u);
    // A count of 1 means only the test's own pointer is left; the capsule has dropped its
    // reference.
    EXPECT_EQ(operation->ReferenceCount(), 1);
    EXPECT_EQ(refusing->ReferenceCount(), 1);
    EXPECT_EQ(refusing->Values()->CellCount(), cells);
    EXPECT_EQ(Owner().MarkCount(), marks);
}

// The second and third lines would raise if they were evaluated or interpolated as Ruby; each must
// arrive byte for byte as one of the console's last three lines.
TEST(Operation, ConsoleLinesReachTheHostConsoleAsTextNeverAsCode) {
    Eval("require 'host'; $console_test = Host::Console.install.clear");
    const char* const lines[] = {"Render Start", "\"); raise('evaluated') #", "#{raise 'interpolated'}"};
    for (const char* line : lines) EXPECT_NO_THROW(orvelle::ruby::LogToRubyConsole(line)) << line;
    VALUE written = Eval("$console_test.lines.last(3)");
    ASSERT_EQ(RARRAY_LEN(written), 3);
    for (long i = 0; i < 3; ++i) EXPECT_EQ(orvelle::ruby::RubyStringBytes(RARRAY_AREF(written, i)), lines[i]);
}

// Edits taken back: on their own they are the host's operation and leave nothing, the
// model as it was; inside an open operation they open nothing and join its one step.
TEST(Operation, EditsTakenBackLeaveNoStepOfTheirOwn) {
    // The attribute is set beforehand so the check below can show that the edit was taken back.
    Eval("$target = Sketchup.active_model.entities.add_group; $target.set_attribute('d', 'k', 'kept')");
    reference_pointer<rubyOperation> operation(new rubyOperation(Eval("Sketchup.active_model"), &Owner()));
    // Building the operation makes it findable from its model.
    EXPECT_EQ(rubyOperation::OfModel(Eval("Sketchup.active_model")), operation.get());
    const long before = UndoSteps();
    {
        // Standing alone, the scratch edit opens a host operation, as the check inside shows, and
        // leaving the block takes it back: no undo step, and the attribute reads 'kept' again.
        const rubyOperation::TakenBack scratch(*operation, "(ov) Scratch");
        Change("taken back");
        EXPECT_EQ(Eval("Sketchup.active_model._operation_open?"), Qtrue);
    }
    EXPECT_EQ(UndoSteps(), before);
    EXPECT_EQ(Eval("$target.get_attribute('d', 'k') == 'kept'"), Qtrue);
    EXPECT_EQ(Eval("Sketchup.active_model._operation_open?"), Qfalse);

    // This singleton method records each name passed to the host and then calls through; it is
    // removed at the end so later tests see the model unchanged.
    Eval("$starts = []; m = Sketchup.active_model; def m.start_operation(name, *rest) = ($starts << name; super)");
    operation->StartOperation("(ov) Outer");
    Change("outer");
    {
        // Inside the open Outer operation the scratch edit starts nothing, so $starts holds only
        // Outer, and its edits join Outer's single step.
        const rubyOperation::TakenBack scratch(*operation, "(ov) Scratch");
        Change("scratch");
        Change("outer");
    }
    EXPECT_EQ(Eval("Sketchup.active_model._operation_open?"), Qtrue) << "the outer operation is open still";
    operation->CommitOperation();
    EXPECT_EQ(Eval("$starts == ['(ov) Outer']"), Qtrue);
    EXPECT_EQ(UndoSteps(), before + 1);
    EXPECT_EQ(Eval("Sketchup.active_model._undo_steps.last == '(ov) Outer'"), Qtrue);
    EXPECT_EQ(operation->OpenCount(), 0u);
    Eval("class << Sketchup.active_model; remove_method :start_operation; end");
}
