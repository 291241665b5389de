// Value cells, holders and owners against the real collector (stress and compaction).
#include "EmbeddedRuby.h"

#include "BaseMarked.h"
#include "HeldValues.h"
#include "OrvelleApp.h"
#include "AppObject.h"
#include "RubyCalls.h"
#include "RubyTool.h"
#include "SmartRubyPointer.h"
#include "ToolBinding.h"
#include "ToolValue.h"
#include "ValueIndex.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

using orvelle::testkit::Eval;

namespace {

orvelle::OrvelleApp& TestApp() {
    // Kept in a global: the owner's Ruby object is what the collector marks.
    static orvelle::OrvelleApp* app = orvelle::ruby::AppOfValue(Eval("$cells_owner = OrvelleLib.new"));
    return *app;
}

std::string Inspect(VALUE value) {
    return orvelle::ruby::RubyStringBytes(orvelle::ruby::RubyCall0(value, rb_intern("inspect")));
}

// Ruby texts whose values are made fresh on the heap (and immediates for contrast).
const char* const kMakers[] = {
    "'text ' + %d.to_s * 3",
    "[%d, 'in array', [:nested]]",
    "('dynamic_symbol_%d').to_sym",
    "1.0e300 + %d",
    "2 ** 80 + %d",
    "{ key: 'v%d' }",
    "nil",
    "%d",
    ":static_symbol",
    "true",
    "0.5 + %d",
};

struct Held {
    reference_pointer<ui::ToolValue> holder;
    std::string expected;
};

// Made in its own frame so that no stack slot of the test body keeps the value alive.
__attribute__((noinline)) Held MakeHeld(int index) {
    char source[128];
    std::snprintf(source, sizeof source, kMakers[index % std::size(kMakers)], index);
    Held held{new ui::ToolValue(&TestApp()), {}};
    held.holder->Set(Eval(source));
    held.expected = Inspect(held.holder->Get());
    return held;
}

void Churn(int rounds) {
    Eval("GC.stress = true; " + std::to_string(rounds) +
         ".times { |i| s = 'garbage' * 4; a = [s, i.to_s]; a.map(&:upcase) }; GC.stress = false");
}

} // namespace

TEST(ValueCells, ValuesHeldOnlyInCellsSurviveStressAndCompaction) {
    const std::size_t marksBefore = TestApp().MarkCount();
    std::vector<Held> held;
    for (int i = 0; i < 120; ++i) held.push_back(MakeHeld(i));

    // A mixed workload: holders come and go while the collector runs on every allocation
    // and objects are moved.
    for (int round = 0; round < 4; ++round) {
        Churn(30);
        for (std::size_t i = round; i < held.size(); i += 5) held[i] = MakeHeld(static_cast<int>(i) + 1000 * round);
        Eval("GC.verify_compaction_references(toward: :empty)");
        Eval("GC.compact");
    }
    Eval("GC.start(full_mark: true, immediate_sweep: true)");

    for (const Held& h : held) EXPECT_EQ(Inspect(h.holder->Get()), h.expected);
    EXPECT_EQ(TestApp().MarkCount(), marksBefore + held.size());
    held.clear();
    EXPECT_EQ(TestApp().MarkCount(), marksBefore);
}

namespace {

// Values made fresh on the heap, each held only by the list, with what each shows.
__attribute__((noinline)) std::vector<std::pair<VALUE, std::string>> HoldFresh(HeldValues& list, int count) {
    std::vector<std::pair<VALUE, std::string>> made;
    for (int i = 0; i < count; ++i) {
        char source[128];
        std::snprintf(source, sizeof source, kMakers[i % std::size(kMakers)], i);
        const VALUE value = Eval(source);
        list.Hold(value);
        made.emplace_back(value, Inspect(value));
    }
    return made;
}

} // namespace

// A walk keys its tables by the addresses of the values it holds: they must stay alive
// and where they are through collections and compaction.
TEST(ValueCells, ValuesHeldInOneListSurviveStressAndCompactionWhereTheyAre) {
    const std::size_t marksBefore = TestApp().MarkCount();
    {
        HeldValues list(&TestApp());
        EXPECT_EQ(TestApp().MarkCount(), marksBefore + 1);
        const std::vector<std::pair<VALUE, std::string>> made = HoldFresh(list, 400);
        std::size_t onHeap = 0;
        for (const auto& [value, shown] : made) onHeap += RB_SPECIAL_CONST_P(value) ? 0 : 1;
        EXPECT_EQ(list.Count(), onHeap); // immediates need no holding
        for (int round = 0; round < 3; ++round) {
            Churn(30);
            Eval("GC.verify_compaction_references(toward: :empty)");
            Eval("GC.compact");
        }
        Eval("GC.start(full_mark: true, immediate_sweep: true)");
        for (const auto& [value, shown] : made) EXPECT_EQ(Inspect(value), shown);
    }
    EXPECT_EQ(TestApp().MarkCount(), marksBefore);
}

TEST(ValueIndex, NumbersEachValueOnceInTheOrderFirstMet) {
    // Heap-like addresses 40 bytes apart (as the interpreter's slots are), addresses a
    // large power of two apart, and immediates, met again in another order.
    std::vector<VALUE> values;
    for (std::uint64_t i = 0; i < 5000; ++i) values.push_back(static_cast<VALUE>(0x7f0000001000ull + 40 * i));
    for (std::uint64_t i = 1; i <= 40; ++i) values.push_back(static_cast<VALUE>(i << 24));
    for (VALUE immediate : {Qnil, Qtrue, Qfalse, INT2FIX(0), INT2FIX(-3), INT2FIX(1 << 20)})
        values.push_back(immediate);

    ValueIndex index;
    for (std::size_t n = 0; n < values.size(); ++n) {
        const ValueIndex::Entry entry = index.Insert(values[n]);
        ASSERT_TRUE(entry.first) << n;
        ASSERT_EQ(entry.number, n);
    }
    EXPECT_EQ(index.Size(), values.size());
    for (std::size_t left = values.size(); left > 0; --left) {
        const std::size_t n = left - 1;
        const ValueIndex::Entry entry = index.Insert(values[n]);
        ASSERT_FALSE(entry.first) << n;
        ASSERT_EQ(entry.number, n);
    }
    EXPECT_EQ(index.Size(), values.size());
}

TEST(ValueCells, ReleasingTheLastReferenceUnregistersAndFreesCells) {
    const std::size_t marksBefore = TestApp().MarkCount();
    auto* value = new ui::ToolValue(&TestApp());
    EXPECT_EQ(TestApp().MarkCount(), marksBefore + 1);
    EXPECT_EQ(value->Values()->CellCount(), 1u);
    {
        SmartRubyPointer temporary(value->Values(), Eval("'temporary'"));
        EXPECT_EQ(value->Values()->CellCount(), 2u);
    }
    EXPECT_EQ(value->Values()->CellCount(), 1u);

    reference_pointer<ui::ToolValue> holder(value);
    holder = value; // the same object again changes no count
    EXPECT_EQ(value->ReferenceCount(), 1);
    holder.Release();
    EXPECT_EQ(TestApp().MarkCount(), marksBefore);
}

TEST(ValueCells, ReleasingACellOutsideTheSetLeavesTheSetAlone) {
    RubyValueSet set;
    RubyValueSet other;
    VALUE* inSet = AcquireRubyCell(&set);
    VALUE* elsewhere = AcquireRubyCell(&other);
    EXPECT_EQ(*inSet, Qfalse);
    ReleaseRubyCell(&set, elsewhere); // freed, and `set` keeps its own cell
    EXPECT_EQ(set.CellCount(), 1u);
    EXPECT_EQ(other.CellCount(), 1u); // the stale entry is never dereferenced again
    ReleaseRubyCell(&set, inSet);
    EXPECT_EQ(set.CellCount(), 0u);
}

TEST(ValueCells, IntegersCrossTheFixnumBoundaryUnchanged) {
    for (int n : {0, 1, -1, 1073741823, -1073741824, 1073741824, -1073741825, INT_MAX, INT_MIN}) {
        VALUE value = SmartRubyPointer::NewInteger(n);
        EXPECT_TRUE(RB_INTEGER_TYPE_P(value)) << n;
        EXPECT_EQ(orvelle::ruby::ValueToInt(value), n);
        EXPECT_EQ(Inspect(value), std::to_string(n));
    }
}

TEST(ValueCells, ValueToIntRefusesWhatIsNoInt) {
    EXPECT_THROW(orvelle::ruby::ValueToInt(Eval("2 ** 40")), orvelle::ruby::RubyError);
    EXPECT_THROW(orvelle::ruby::ValueToInt(Eval("'12'")), orvelle::ruby::RubyError);
    EXPECT_EQ(orvelle::ruby::ValueToInt(Eval("-7.9")), -7);
}

namespace {

int g_liveTools = 0;
int g_liveValues = 0;

class CountedValue : public ui::ToolValue {
public:
    explicit CountedValue(orvelle::iface::IMarkList* owner) : ToolValue(owner) { ++g_liveValues; }
    ~CountedValue() override { --g_liveValues; }
};

// A tool holding two values, like the concrete tools do.
class HoldingTool : public ui::RubyTool {
public:
    HoldingTool() : first_(new CountedValue(this)), second_(new CountedValue(this)) {
        ++g_liveTools;
        first_->Set(Eval("'first value'"));
        second_->Set(Eval("['second', 'value']"));
    }
    ~HoldingTool() override { --g_liveTools; }

private:
    reference_pointer<ui::ToolValue> first_;
    reference_pointer<ui::ToolValue> second_;
};

} // namespace

TEST(ValueCells, AnOwnerFreedByTheCollectorReleasesWhatItHeld) {
    orvelle::ruby::DefineToolClass("HoldingTestTool", [] { return static_cast<ui::RubyTool*>(new HoldingTool); });
    // Whatever an earlier case left alive counts apart, and no collection may run while the 200 are made.
    const int before = g_liveTools;
    Eval("GC.disable; 200.times { HoldingTestTool.new }; GC.enable");
    EXPECT_EQ(g_liveTools, before + 200);
    Eval("GC.start(full_mark: true, immediate_sweep: true); GC.start");
    EXPECT_LT(g_liveTools, before + 200);
    EXPECT_EQ(g_liveValues, 2 * g_liveTools);
}

TEST(ValueCells, ACollectionDuringInitializeFindsNoApplicationToMark) {
    // Under stress the collector runs inside `initialize` itself, before the data pointer is set.
    VALUE apps = Eval("GC.stress = true; a = 3.times.map { OrvelleLib.new }; GC.stress = false; a");
    for (long i = 0; i < RARRAY_LEN(apps); ++i) EXPECT_NE(orvelle::ruby::AppOfValue(RARRAY_AREF(apps, i)), nullptr);
}
