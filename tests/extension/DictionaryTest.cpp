// Typed attribute access on host entities, including values a foreign model left behind.
#include "EmbeddedRuby.h"

#include "Dictionary.h"
#include "OrvelleApp.h"
#include "AppObject.h"
#include "RubyCalls.h"

#include <gtest/gtest.h>

#include <cmath>

using orvelle::testkit::Eval;

namespace {

// Each test adds a fresh group and wraps it as "KT_test". Store and Stored skip Dictionary and go
// straight through Ruby attributes, so tests can plant and inspect raw values.
class DictionaryTest : public testing::Test {
protected:
    void SetUp() override {
        // `||=` shares one library object across tests, and the global keeps it alive on the Ruby
        // side.
        app_ = orvelle::ruby::AppOfValue(Eval("$dictionary_owner ||= OrvelleLib.new"));
        Eval("$entity = Sketchup.active_model.entities.add_group");
        dictionary_ = new Dictionary(Eval("$entity"), "KT_test", app_);
    }

    // Stores a Ruby value as a foreign model would.
    void Store(const char* key, const std::string& rubyValue) {
        // rubyValue is spliced in as Ruby source, so values Dictionary never writes, such as
        // strings, arrays or NaN, can be planted.
        Eval("$entity.set_attribute('KT_test', '" + std::string(key) + "', " + rubyValue + ")");
    }
    // A missing key reads back as nil.
    VALUE Stored(const char* key) { return Eval("$entity.get_attribute('KT_test', '" + std::string(key) + "')"); }

    orvelle::OrvelleApp* app_ = nullptr;
    reference_pointer<Dictionary> dictionary_;
};

} // namespace

TEST_F(DictionaryTest, EachKindRoundTripsInItsStoredForm) {
    const Dictionary& d = *dictionary_;
    EXPECT_TRUE(d.SetFloat("KT_test", "f", 2.5f));
    EXPECT_TRUE(d.SetInt("KT_test", "i", -1073741825));
    EXPECT_TRUE(d.SetBool("KT_test", "b", true));
    // Non-ASCII wide text: GetString answers the narrow encoded bytes, and GetWString answers the
    // original wide text.
    EXPECT_TRUE(d.SetWString("KT_test", "s", L"Tür \u4e2d"));

    float f = 0;
    int i = 0;
    bool b = false;
    std::string s;
    std::wstring w;
    EXPECT_TRUE(d.GetFloat("KT_test", "f", f));
    EXPECT_EQ(f, 2.5f);
    EXPECT_TRUE(d.GetInt("KT_test", "i", i));
    EXPECT_EQ(i, -1073741825);
    EXPECT_TRUE(d.GetBool("KT_test", "b", b));
    EXPECT_TRUE(b);
    // A boolean is stored as an Integer, so GetInt reads true as 1.
    EXPECT_TRUE(d.GetInt("KT_test", "b", i)); // booleans are the Integers 1 and 0
    EXPECT_EQ(i, 1);
    EXPECT_TRUE(d.GetString("KT_test", "s", s));
    EXPECT_EQ(s, "T\xc3\xbcr \xe4\xb8\xad");
    EXPECT_TRUE(d.GetWString("KT_test", "s", w));
    EXPECT_EQ(w, L"Tür \u4e2d");
    // The stored forms are checked directly in Ruby: the float is a Ruby Float and true is the
    // Integer 1.
    EXPECT_EQ(Eval("$entity.get_attribute('KT_test', 'f').is_a?(Float) && $entity.get_attribute('KT_test', 'b') == 1"),
              Qtrue);
}

TEST_F(DictionaryTest, ReadersTakeWhatTheyCanAndKeepTheDefaultOtherwise) {
    // From the table: any finite number in float range reads as a float; 2 ** 70 reads as a float
    // only, since it is no int. Ints truncate toward zero (7.9 gives 7, -0.5 gives 0). A bool is
    // true only for numbers above zero, and true and false read only as bools. '12' reads only as
    // a string. Arrays, NaN, infinities and 1.0e200 are refused everywhere.
    struct Case {
        const char* stored; // Ruby text, or null for a missing key
        bool floatRead;
        float floatValue;
        bool intRead;
        int intValue;
        bool boolRead;
        bool boolValue;
        bool stringRead;
    } cases[] = {
        {nullptr, false, -3.f, false, -3, false, true, false},
        {"2", true, 2.f, true, 2, true, true, false},
        {"0", true, 0.f, true, 0, true, false, false},
        {"-1", true, -1.f, true, -1, true, false, false},
        {"7.9", true, 7.9f, true, 7, true, true, false},
        {"-0.5", true, -0.5f, true, 0, true, false, false},
        {"true", false, -3.f, false, -3, true, true, false},
        {"false", false, -3.f, false, -3, true, false, false},
        {"'12'", false, -3.f, false, -3, false, true, true},
        {"2 ** 70", true, std::ldexp(1.f, 70), false, -3, true, true, false},
        {"[1, 2]", false, -3.f, false, -3, false, true, false},
        {"Float::NAN", false, -3.f, false, -3, false, true, false},
        {"-Float::INFINITY", false, -3.f, false, -3, false, true, false},
        {"1.0e200", false, -3.f, false, -3, false, true, false},
    };
    const Dictionary& d = *dictionary_;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stored ? c.stored : "missing");
        if (c.stored)
            Store("k", c.stored);
        else
            Eval("$entity.delete_attribute('KT_test', 'k')");
        // These sentinel defaults show that a reader answering false leaves its output as it was.
        float f = -3.f;
        int i = -3;
        bool b = true;
        std::string s = "default";
        EXPECT_EQ(d.GetFloat("KT_test", "k", f), c.floatRead);
        // EXPECT_FLOAT_EQ allows rounding, since 7.9 and 2^70 come back through a float
        // conversion.
        EXPECT_FLOAT_EQ(f, c.floatValue);
        EXPECT_EQ(d.GetInt("KT_test", "k", i), c.intRead);
        EXPECT_EQ(i, c.intValue);
        EXPECT_EQ(d.GetBool("KT_test", "k", b), c.boolRead);
        EXPECT_EQ(b, c.boolValue);
        EXPECT_EQ(d.GetString("KT_test", "k", s), c.stringRead);
        EXPECT_EQ(s, c.stringRead ? "12" : "default");
    }
}

TEST_F(DictionaryTest, ADeletedOrNilEntityAnswersFalseAndChangesNothing) {
    Store("k", "5");
    // The key is stored before the erase, so a refusal here is due to the erased entity, not an
    // empty dictionary.
    Eval("$entity.erase!");
    Dictionary nilEntity(Qnil, "KT_test", app_);
    // Both the erased group and a nil entity must refuse every read, write and delete alike.
    const Dictionary* const dictionaries[] = {dictionary_.get(), &nilEntity};
    for (const Dictionary* d : dictionaries) {
        int i = 42;
        std::wstring w = L"kept";
        EXPECT_FALSE(d->GetInt("KT_test", "k", i));
        EXPECT_EQ(i, 42);
        EXPECT_FALSE(d->GetWString("KT_test", "k", w));
        EXPECT_EQ(w, L"kept");
        EXPECT_FALSE(d->SetInt("KT_test", "k", 1));
        // A refused delete answers false, like the reads and writes.
        EXPECT_FALSE(d->DeleteKey("KT_test", "k"));
    }
}

TEST_F(DictionaryTest, DeleteKeyRemovesOnlyThatKey) {
    Store("a", "1");
    Store("b", "2");
    EXPECT_TRUE(dictionary_->DeleteKey("KT_test", "a"));
    EXPECT_TRUE(NIL_P(Stored("a")));
    EXPECT_TRUE(RTEST(rb_equal(Stored("b"), INT2FIX(2))));
    // The dictionary name is passed with each call, not fixed by the constructor. An unknown name
    // answers false and leaves "b" in KT_test untouched.
    EXPECT_FALSE(dictionary_->DeleteKey("No such dictionary", "b"));
    EXPECT_TRUE(RTEST(rb_equal(Stored("b"), INT2FIX(2))));
}

// A fresh group has no attribute dictionaries, so the delete answers false.
TEST_F(DictionaryTest, AnEntityWithoutDictionariesDeletesNothing) {
    Eval("$bare = Sketchup.active_model.entities.add_group");
    reference_pointer<Dictionary> bare(new Dictionary(Eval("$bare"), "KT_test", app_));
    EXPECT_FALSE(bare->DeleteKey("KT_test", "k"));
    // The raw read confirms the failed delete created nothing under "KT_test".
    EXPECT_TRUE(NIL_P(GetAttribute(app_->Values(), Eval("$bare"), "KT_test", "k")));
}
