// The GUI's typed access to any attribute dictionary of a host material.
#include "MaterialTestSupport.h"

#include "IDictionary.h"

using orvelle::iface::IDictionary;
using orvelle::testkit::Eval;

namespace {

// Fixture over the shared host material. Dictionary gives the adapter's typed view of its
// attribute dictionaries, while Store, Stored and Eval reach the same material from the Ruby side.
class AttributeDictionaryTest : public orvelle::testkit::HostMaterialTest {
protected:
    reference_pointer<IDictionary> Dictionary() { return Adapter()->GetAttributeDictionary(); }
};

} // namespace

TEST_F(AttributeDictionaryTest, EachKindIsStoredInTheHostsOwnForm) {
    auto d = Dictionary();
    ASSERT_TRUE(d);
    d->SetBool(L"Imported", L"on", true);
    d->SetBool(L"Imported", L"off", false);
    d->SetInt(L"Imported", L"count", -7);
    d->SetFloat(L"Imported", L"scale", 0.5f);
    d->SetString(L"Imported", L"note", L"Tür \u4e2d");
    EXPECT_EQ(Stored("Imported", "on"), "true");
    EXPECT_EQ(Stored("Imported", "off"), "false");
    EXPECT_EQ(Stored("Imported", "count"), "-7");
    EXPECT_EQ(Stored("Imported", "scale"), "0.5");
    // The note must arrive as UTF-8 with code points 84, 252, 114, 32 and 20013, those of the wide
    // text written, so both Latin and CJK characters survive the conversion.
    EXPECT_EQ(Eval("n = $m.get_attribute('Imported', 'note'); n.encoding.name == 'UTF-8' && "
                   "n.unpack('U*') == [84, 252, 114, 32, 20013]"),
              Qtrue);

    bool flag = false;
    int number = 0;
    float real = 0;
    std::wstring text;
    EXPECT_TRUE(d->GetBool(L"Imported", L"on", &flag));
    EXPECT_TRUE(flag);
    EXPECT_TRUE(d->GetBool(L"Imported", L"off", &flag));
    EXPECT_FALSE(flag);
    EXPECT_TRUE(d->GetInt(L"Imported", L"count", &number));
    EXPECT_EQ(number, -7);
    EXPECT_TRUE(d->GetFloat(L"Imported", L"scale", &real));
    EXPECT_EQ(real, 0.5f);
    EXPECT_TRUE(d->GetString(L"Imported", L"note", &text));
    EXPECT_EQ(text, L"Tür \u4e2d");
}

TEST_F(AttributeDictionaryTest, GettersAnswerFalseAndKeepTheOutputForAbsentOrOtherKinds) {
    // Expected answers per stored value. Every stored value lets GetBool succeed, setting the flag
    // only for the host's true. 2.9 reads as the integer 2 and as a float. 2 ** 40 is too large
    // for an int but reads as a float. NaN and arrays are refused as numbers.
    struct Case {
        const char* stored; // Ruby text; null for an absent key
        bool boolRead, boolValue;
        bool intRead;
        int intValue;
        bool floatRead;
        bool stringRead;
    } cases[] = {
        {nullptr, false, true, false, 42, false, false},
        // A flag the render settings store as the integer 1 is not the host's true.
        {"1", true, false, true, 1, true, false},
        {"true", true, true, false, 42, false, false},
        {"2.9", true, false, true, 2, true, false},
        {"'12'", true, false, false, 42, false, true},
        {"2 ** 40", true, false, false, 42, true, false},
        {"Float::NAN", true, false, false, 42, false, false},
        {"[1]", true, false, false, 42, false, false},
    };
    auto d = Dictionary();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stored ? c.stored : "absent");
        if (c.stored)
            Store("Imported", "k", c.stored);
        else
            Eval("$m.delete_attribute('Imported', 'k')");
        // Sentinels that no case produces, so a getter that fails yet still writes its output is
        // caught.
        bool flag = true;
        int number = 42;
        float real = -3.f;
        std::wstring text = L"kept";
        EXPECT_EQ(d->GetBool(L"Imported", L"k", &flag), c.boolRead);
        EXPECT_EQ(flag, c.boolValue);
        EXPECT_EQ(d->GetInt(L"Imported", L"k", &number), c.intRead);
        EXPECT_EQ(number, c.intValue);
        EXPECT_EQ(d->GetFloat(L"Imported", L"k", &real), c.floatRead);
        // A float that was read is not compared, since the cases store different numbers; only a
        // refused read must keep its sentinel.
        if (!c.floatRead) {
            EXPECT_EQ(real, -3.f);
        }
        EXPECT_EQ(d->GetString(L"Imported", L"k", &text), c.stringRead);
        EXPECT_EQ(text, c.stringRead ? L"12" : L"kept");
    }
    // Unknown dictionary names and null names are refused like an absent key and leave the output
    // alone.
    bool flag = true;
    EXPECT_FALSE(d->GetBool(L"No such dictionary", L"k", &flag));
    EXPECT_FALSE(d->GetBool(nullptr, L"k", &flag));
    EXPECT_FALSE(d->GetBool(L"Imported", nullptr, &flag));
    EXPECT_TRUE(flag);
}

TEST_F(AttributeDictionaryTest, OverADeletedMaterialNothingIsReadOrWritten) {
    auto d = Dictionary();
    Store("Imported", "k", "3");
    Eval("$m._mark_deleted");
    int number = 42;
    EXPECT_FALSE(d->GetInt(L"Imported", L"k", &number));
    EXPECT_EQ(number, 42);
    d->SetInt(L"Imported", L"k", 9);
    d->SetString(L"Imported", L"s", L"x");
    Eval("$m._mark_deleted(false)");
    // After undeleting, only the value stored before the deletion is there: the read failed and
    // both writes were dropped.
    EXPECT_EQ(Snapshot(), R"([["Imported", {"k"=>3}]])");
    // The default material has no dictionaries to hand out.
    EXPECT_EQ(Adapter("nil")->GetAttributeDictionary(), nullptr);
}
