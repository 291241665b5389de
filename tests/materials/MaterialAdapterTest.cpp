// Host material adapters through the host stand-in: what a material answers before it
// was ever configured, what each setter stores and in which form, values a foreign
// model left behind, the old packed colour, channel 8, Reset, the modified flag and
// the change mark, and settings surviving a save and reopen of the model file.
#include "MaterialTestSupport.h"

#include "IDictionary.h"
#include "MaterialContract.h"
#include "rubyChannel.h"

#include <functional>

using namespace orvelle::iface;
using orvelle::iface::IChannel;
using orvelle::ruby::rubyMaterial;
using orvelle::testkit::Eval;

namespace {

// Fixture over a host material named Brick; Adapter wraps it, or the material a Ruby expression
// names, in a rubyMaterial.
class MaterialAdapterTest : public orvelle::testkit::HostMaterialTest {};

// Components start at -1, so a getter that leaves its outputs alone shows up, as with the default
// material and a channel that outlived its adapter.
struct Rgb {
    float r = -1, g = -1, b = -1;
};
Rgb ColorOf(IChannel* channel) {
    Rgb c;
    channel->GetColor(&c.r, &c.g, &c.b);
    return c;
}
// GetName fills at most 64 wide characters, and the wstring is built up to the first null in the
// buffer.
std::wstring NameOf(rubyMaterial& material) {
    wchar_t buffer[64];
    material.GetName(buffer, 64);
    return buffer;
}

} // namespace

// A material with no stored settings reads its name and diffuse colour (0.2, 0.4, 0.6) from the
// host material, and everything else from the adapter's defaults.
TEST_F(MaterialAdapterTest, ANeverConfiguredMaterialFollowsItsHostMaterialAndAnswersDefaults) {
    auto material = Adapter();
    EXPECT_EQ(NameOf(*material), L"Brick");
    EXPECT_FALSE(material->IsDefault());
    EXPECT_EQ(material->GetType(), TypeMatte);
    // The diffuse channel reads as linked to the host colour; nothing is stored for that.
    EXPECT_EQ(material->GetChannel(ChannelDiffuse)->GetDataType(), DataLinked);
    Rgb diffuse = ColorOf(material->GetChannel(ChannelDiffuse));
    EXPECT_FLOAT_EQ(diffuse.r, 0.2f);
    EXPECT_FLOAT_EQ(diffuse.g, 0.4f);
    EXPECT_FLOAT_EQ(diffuse.b, 0.6f);
    Rgb specular = ColorOf(material->GetChannel(ChannelSpecular));
    // A sum of 3 means white specular, and a sum of 0 below means black ambient.
    EXPECT_EQ(specular.r + specular.g + specular.b, 3.f);
    Rgb ambient = ColorOf(material->GetChannel(ChannelAmbient));
    EXPECT_EQ(ambient.r + ambient.g + ambient.b, 0.f);
    EXPECT_EQ(material->GetFloatParameter(ParamIor), 1.f);
    EXPECT_EQ(material->GetFloatParameter(ParamShine), 128.f);
    EXPECT_EQ(material->GetFloatParameter(ParamEmitterPower), 60.f);
    EXPECT_TRUE(material->GetBoolParameter(ParamShadow));
    EXPECT_FALSE(material->GetBoolParameter(ParamWeld));
    EXPECT_EQ(material->GetStringParameter(ParamDescription), L"Generic");
    EXPECT_EQ(material->GetStringParameter(ParamTemplate), L"Custom");
    EXPECT_EQ(material->GetStringParameter(ParamAlias), L"");
    EXPECT_EQ(material->GetChannel(ChannelBump)->GetAlpha(), 1.f);
    // Reading the defaults stores nothing, so the material has no dictionary at all.
    EXPECT_EQ(Snapshot(), "[]");
}

TEST_F(MaterialAdapterTest, ADiffuseChannelFollowsATexturedHostMaterialAndAnEditedOneIsLeftAlone) {
    Eval("$m.texture = '" + PictureFile("wood.png", 8, 4) + "'");
    // With a host texture, the diffuse channel reads as linked and textured. That answer is
    // derived on each read, since no datatype key exists.
    EXPECT_EQ(Adapter()->GetChannel(ChannelDiffuse)->GetDataType(), DataLinked | DataTextured);
    EXPECT_EQ(Stored("KT_Mat_c0", "datatype"), "nil");

    // A stored datatype, even 0, counts as an edit: it wins over the host texture and reading does
    // not overwrite it.
    Store("KT_Mat_c0", "datatype", "0");
    auto material = Adapter();
    EXPECT_EQ(material->GetChannel(ChannelDiffuse)->GetDataType(), 0);
    EXPECT_EQ(Stored("KT_Mat_c0", "datatype"), "0");
}

// Whatever a material holds, an adapter made over it and every answer read from it
// leave the model as it was: no key, no undo step.
TEST_F(MaterialAdapterTest, ReadingAMaterialWritesNothingToTheModel) {
    const std::string picture = PictureFile("read.png", 4, 4);
    struct Case {
        const char* what;
        std::string setup;
    } cases[] = {
        {"never edited", ""},
        {"textured", "$m.texture = '" + picture + "'"},
        {"older emitter", "$m.set_attribute('KT_mat', 'type', 7); $m.set_attribute('KT_mat', 'shine', 25)"},
        {"packed colours",
         "$m.set_attribute('KT_Mat_c0', 'color', '0.1|0.2|0.3|0.5'); "
         "$m.set_attribute('KT_Mat_c3', 'color', '0.4|0.4')"},
        {"foreign values",
         "$m.set_attribute('KT_Mat_c0', 'datatype', 'linked'); "
         "$m.set_attribute('KT_mat', 'emitter_power', 'x')"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case starts from a bare material, with the texture and every attribute dictionary
        // removed.
        Eval("$m.texture = nil; ($m.attribute_dictionaries || []).map(&:name).each { |d| $m.delete_attribute(d) }");
        if (!c.setup.empty()) Eval(c.setup);
        const std::string before = Snapshot();
        // Counts undo steps before the adapter is made, so a read that opened an operation would
        // show as a difference.
        Eval("$steps = Sketchup.active_model._undo_steps.size");
        auto material = Adapter();
        material->GetType();
        // Every parameter number goes through every kind of getter, including getters of the wrong
        // kind.
        for (int p = 0; p < MaterialParameterCount; ++p) {
            material->GetFloatParameter(p);
            material->GetBoolParameter(p);
            material->GetStringParameter(p);
        }
        material->GetMatChanged();
        int library = 0, entry = 0;
        material->GetLibraryIndex(&library, &entry);
        float width = 0, height = 0;
        material->GetTextureSize(&width, &height);
        for (int id = 0; id < ChannelCount; ++id) {
            IChannel* channel = material->GetChannel(id);
            channel->GetDataType();
            ColorOf(channel);
            channel->GetAlpha();
            channel->GetTextureString();
            channel->HasOwnValue();
        }
        EXPECT_EQ(Snapshot(), before);
        EXPECT_EQ(Eval("Sketchup.active_model._undo_steps.size - $steps"), INT2FIX(0));
    }
}

TEST_F(MaterialAdapterTest, EachParameterIsStoredInItsKindAndOnlyWhenItChanges) {
    auto material = Adapter();
    const std::string before = Snapshot();
    // Writing the value that is read already stores nothing.
    material->SetFloatParameter(ParamShine, 128.f);
    material->SetBoolParameter(ParamShadow, true);
    material->SetStringParameter(ParamDescription, L"Generic");
    material->SetType(TypeMatte);
    // Values equal to the defaults, the type included, leave the model unchanged.
    EXPECT_EQ(Snapshot(), before);

    material->SetFloatParameter(ParamIor, 1.5f);
    material->SetBoolParameter(ParamWeld, true);
    material->SetBoolParameter(ParamShadow, false);
    material->SetStringParameter(ParamAlias, L"Ziegel \u00e4\u4e2d");
    material->SetStringParameter(ParamIesFile, L"lamps/a.ies");
    material->SetType(TypeFrostedGlass);
    EXPECT_EQ(Stored("KT_mat", "ior"), "1.5");
    // Flags are stored as the integers 1 and 0, not as Ruby booleans, and the type as its number
    // (3 for frosted glass).
    EXPECT_EQ(Stored("KT_mat", "weld"), "1");
    EXPECT_EQ(Stored("KT_mat", "shadow"), "0");
    // The alias is stored as UTF-8 whose code points match the wide text written.
    EXPECT_EQ(Eval("$m.get_attribute('KT_mat', 'alias').unpack('U*') == [90, 105, 101, 103, 101, 108, 32, 228, 20013]"),
              Qtrue);
    // Stored answers the inspect form, hence the quotes around a string value.
    EXPECT_EQ(Stored("KT_mat", "ies_file"), "\"lamps/a.ies\"");
    EXPECT_EQ(Stored("KT_mat", "type"), "3");
    EXPECT_EQ(material->GetFloatParameter(ParamIor), 1.5f);
    EXPECT_TRUE(material->GetBoolParameter(ParamWeld));
    EXPECT_FALSE(material->GetBoolParameter(ParamShadow));
    EXPECT_EQ(material->GetStringParameter(ParamAlias), L"Ziegel \u00e4\u4e2d");
    EXPECT_EQ(material->GetType(), TypeFrostedGlass);
}

TEST_F(MaterialAdapterTest, ValuesOfAForeignModelReadAsWhatTheySayOrAsTheDefault) {
    // Numbers read as themselves, while text, booleans, NaN and arrays fall back to the default
    // (128 for shine, 1 for ior). For flags, 0 and -1 read as clear, and 2, 'no', true and 0.5
    // read as set.
    struct Case {
        const char* key;
        const char* stored;
        int parameter;
        float number; // GetFloatParameter, for float parameters
        bool flag;    // GetBoolParameter, for flags
    } cases[] = {
        {"shine", "25", ParamShine, 25.f, false},    {"shine", "'abc'", ParamShine, 128.f, false},
        {"shine", "true", ParamShine, 128.f, false}, {"shine", "Float::NAN", ParamShine, 128.f, false},
        {"ior", "[1.2]", ParamIor, 1.f, false},      {"shadow", "2", ParamShadow, 0.f, true},
        {"shadow", "0", ParamShadow, 0.f, false},    {"shadow", "-1", ParamShadow, 0.f, false},
        {"shadow", "'no'", ParamShadow, 0.f, true},  {"weld", "true", ParamWeld, 0.f, true},
        {"weld", "0.5", ParamWeld, 0.f, true},
    };
    auto material = Adapter();
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.key) + " = " + c.stored);
        Store("KT_mat", c.key, c.stored);
        // Float parameters are read as floats and the rest as flags, each through the getter of
        // its own kind.
        if (IsParameterOfKind(c.parameter, ParameterKind::Float))
            EXPECT_EQ(material->GetFloatParameter(c.parameter), c.number);
        else
            EXPECT_EQ(material->GetBoolParameter(c.parameter), c.flag);
    }
    // A number under a text key, text under datatype or red, and a number under texture all read
    // as the default rather than being converted.
    Store("KT_mat", "description", "5");
    EXPECT_EQ(material->GetStringParameter(ParamDescription), L"Generic");
    Store("KT_Mat_c4", "datatype", "'linked'");
    EXPECT_EQ(material->GetChannel(ChannelRefraction)->GetDataType(), 0);
    Store("KT_Mat_c4", "red", "'half'");
    EXPECT_EQ(ColorOf(material->GetChannel(ChannelRefraction)).r, 0.f);
    Store("KT_Mat_c4", "texture", "12");
    EXPECT_EQ(material->GetChannel(ChannelRefraction)->GetTextureString(), L"");
}

TEST_F(MaterialAdapterTest, StoredTypesReadAsNumbersOrNamesAndAnythingElseAsMatte) {
    // Numbers in the type range and exact names read as that type. Fractions, out-of-range
    // numbers, names in another case, huge integers, arrays and booleans all read as matte.
    struct Case {
        const char* stored;
        int type;
    } cases[] = {
        {"7", TypeEmitter},
        {"-1", TypeLibrary},
        {"'Frosted Glass'", TypeFrostedGlass},
        {"'Library'", TypeLibrary},
        {"3.5", TypeMatte},
        {"42", TypeMatte},
        {"-2", TypeMatte},
        {"'frosted glass'", TypeMatte},
        {"2 ** 40", TypeMatte},
        {"[3]", TypeMatte},
        {"true", TypeMatte},
    };
    auto material = Adapter();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stored);
        Store("KT_mat", "type", c.stored);
        EXPECT_EQ(material->GetType(), c.type);
    }
    // Types outside the numbering are refused rather than stored.
    Store("KT_mat", "type", "1");
    // Both values are outside the range, so the stored 1 stays.
    material->SetType(12);
    material->SetType(-2);
    EXPECT_EQ(Stored("KT_mat", "type"), "1");
}

TEST_F(MaterialAdapterTest, TheOldPackedColourIsReadAsItIsAndReplacedAtTheFirstWrite) {
    // A packed colour is split at '|'. Missing components read 0 and a missing alpha reads 1.
    // Fields past the fourth are ignored, unreadable text reads 0 and a NaN alpha reads 1.
    struct Case {
        const char* packed;
        float r, g, b, a;
    } cases[] = {
        {"0.2|0.4|0.6", 0.2f, 0.4f, 0.6f, 1.f},
        {"0.1|0.2|0.3|0.5|0.9", 0.1f, 0.2f, 0.3f, 0.5f},
        {"0.5", 0.5f, 0.f, 0.f, 1.f},
        {"x|0.25||nan", 0.f, 0.25f, 0.f, 1.f},
        {"", 0.f, 0.f, 0.f, 1.f},
    };
    auto material = Adapter();
    IChannel* reflection = material->GetChannel(ChannelReflection);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.packed);
        Eval("$m.delete_attribute('KT_Mat_c3')");
        // The packed text is stored as a Ruby string literal.
        Store("KT_Mat_c3", "color", std::string("'") + c.packed + "'");
        Rgb color = ColorOf(reflection);
        EXPECT_FLOAT_EQ(color.r, c.r);
        EXPECT_FLOAT_EQ(color.g, c.g);
        EXPECT_FLOAT_EQ(color.b, c.b);
        EXPECT_FLOAT_EQ(reflection->GetAlpha(), c.a);
        EXPECT_EQ(Eval("$m.attribute_dictionary('KT_Mat_c3').keys == %w[color]"), Qtrue) << "reading wrote nothing";
    }
    // The first write of either keeps what the packed text held of the other.
    struct Write {
        const char* what;
        std::function<void(IChannel*)> write;
        const char *red, *alpha;
    } writes[] = {
        {"colour", [](IChannel* ch) { ch->SetColor(0.5f, 0.3f, 0.3f); }, "0.5", "0.25"},
        {"alpha", [](IChannel* ch) { ch->SetAlpha(0.75f); }, "0.30000001192092896", "0.75"},
    };
    // The colour write keeps alpha 0.25 from the packed text. The alpha write keeps red 0.3,
    // stored as the float widened to double, 0.30000001192092896. Either way the packed key is
    // gone and the four separate keys exist.
    for (const Write& w : writes) {
        SCOPED_TRACE(w.what);
        Eval("$m.delete_attribute('KT_Mat_c3')");
        Store("KT_Mat_c3", "color", "'0.3|0.3|0.3|0.25'");
        w.write(reflection);
        EXPECT_EQ(Stored("KT_Mat_c3", "color"), "nil");
        EXPECT_EQ(Stored("KT_Mat_c3", "red"), w.red);
        EXPECT_EQ(Stored("KT_Mat_c3", "alpha"), w.alpha);
        EXPECT_EQ(Eval("$m.attribute_dictionary('KT_Mat_c3').keys.sort == %w[alpha blue green red]"), Qtrue);
    }
}

TEST_F(MaterialAdapterTest, StoredChannelsKeepTheirOwnColourAlphaTextureAndDataType) {
    auto material = Adapter();
    IChannel* translucent = material->GetChannel(ChannelTranslucent);
    Store("KT_Mat_c5", "color", "'0.1|0.1|0.1'");
    // The first SetColor replaces the packed value with separate keys; 0.5 is exact as a float, so
    // green is stored as 0.5.
    translucent->SetColor(0.25f, 0.5f, 0.75f);
    EXPECT_EQ(Stored("KT_Mat_c5", "color"), "nil");
    EXPECT_EQ(Stored("KT_Mat_c5", "green"), "0.5");
    translucent->SetAlpha(0.5f);
    translucent->SetTexture(L"C:\\maps\\leaf.png");
    translucent->SetDataType(DataTextured);
    EXPECT_EQ(Stored("KT_Mat_c5", "alpha"), "0.5");
    // The path is stored as given; its backslashes are doubled only in the inspect form.
    EXPECT_EQ(Stored("KT_Mat_c5", "texture"), "\"C:\\\\maps\\\\leaf.png\"");
    EXPECT_TRUE(translucent->IsTextured());
    EXPECT_FALSE(translucent->IsLinked());
    // A buffer of 6 holds five characters and the terminator.
    wchar_t shortBuffer[6];
    translucent->GetTexture(shortBuffer, 6);
    EXPECT_EQ(std::wstring(shortBuffer), L"C:\\ma");
    // Non-finite components and unknown bits are refused.
    translucent->SetColor(NAN, 0.f, 0.f);
    translucent->SetAlpha(INFINITY);
    translucent->SetDataType(4);
    // After the refused writes the earlier values remain: red 0.25, alpha 0.5 and datatype 1, the
    // stored form of DataTextured.
    EXPECT_EQ(Stored("KT_Mat_c5", "red"), "0.25");
    EXPECT_EQ(Stored("KT_Mat_c5", "alpha"), "0.5");
    EXPECT_EQ(Stored("KT_Mat_c5", "datatype"), "1");
}

TEST_F(MaterialAdapterTest, ALinkedChannelAnswersWithTheHostMaterialAndItsWritesReachIt) {
    const std::string picture = PictureFile("linked.png", 4, 4);
    const std::wstring widePicture(picture.begin(), picture.end());
    auto material = Adapter();
    IChannel* reflection = material->GetChannel(ChannelReflection);
    reflection->SetDataType(DataLinked);
    EXPECT_EQ(Eval("$m.texture"), Qnil) << "linking leaves the host material as it was";

    // Each write goes to the channel's own keys and then to the host material.
    reflection->SetColor(0.8f, 0.6f, 0.4f);
    reflection->SetAlpha(0.5f);
    reflection->SetTexture(widePicture.c_str());
    // The float 0.6 widened to double gives the stored 0.6000000238418579.
    EXPECT_EQ(Stored("KT_Mat_c3", "green"), "0.6000000238418579");
    EXPECT_EQ(Stored("KT_Mat_c3", "alpha"), "0.5");
    EXPECT_EQ(Stored("KT_Mat_c3", "texture"), "\"" + picture + "\"");
    // The host colour is in the 0 to 255 range: 0.8, 0.6 and 0.4 times 255 give 204, 153 and 102,
    // and the host alpha takes the 0.5.
    EXPECT_EQ(Eval("$m.color.to_a == [204, 153, 102, 255] && $m.alpha == 0.5"), Qtrue);
    EXPECT_EQ(Eval("$m.texture.filename == '" + picture + "'"), Qtrue);
    EXPECT_FLOAT_EQ(ColorOf(reflection).g, 0.6f);
    EXPECT_FLOAT_EQ(reflection->GetAlpha(), 0.5f);
    EXPECT_EQ(reflection->GetDataType(), DataLinked | DataTextured);

    // The host material is written even where the channel's own value is already the one given.
    Eval("$m.color = Sketchup::Color.new(0, 0, 0); $m.alpha = 1.0");
    reflection->SetColor(0.8f, 0.6f, 0.4f);
    reflection->SetAlpha(0.5f);
    EXPECT_EQ(Eval("$m.color.to_a == [204, 153, 102, 255] && $m.alpha == 0.5"), Qtrue);

    // The plain style of a linked channel takes the host material's texture away.
    reflection->SetDataType(DataLinked);
    EXPECT_EQ(Eval("$m.texture"), Qnil);

    // Unlinking, writing an unlinked channel and linking again leave the host material alone.
    reflection->SetTexture(widePicture.c_str());
    reflection->SetDataType(DataTextured);
    reflection->SetColor(0.2f, 0.2f, 0.2f);
    reflection->SetTexture(L"own.png");
    reflection->SetDataType(DataLinked);
    EXPECT_EQ(Stored("KT_Mat_c3", "red"), "0.20000000298023224");
    EXPECT_EQ(Stored("KT_Mat_c3", "texture"), "\"own.png\"");
    // The host keeps the colour from the linked writes and the texture given before unlinking.
    EXPECT_EQ(Eval("$m.color.to_a == [204, 153, 102, 255] && $m.texture.filename == '" + picture + "'"), Qtrue);

    // A copy from a linked channel carries the host colour and the linked bit.
    IChannel* refraction = material->GetChannel(ChannelRefraction);
    // The copy takes the linked channel's answers rather than its own keys; datatype 3 is linked
    // plus textured, because the host has a texture.
    reflection->CopyTo(refraction);
    EXPECT_EQ(Stored("KT_Mat_c4", "datatype"), "3");
    EXPECT_EQ(Stored("KT_Mat_c4", "green"), "0.6000000238418579");
    EXPECT_EQ(Stored("KT_Mat_c4", "alpha"), "0.5");
}

TEST_F(MaterialAdapterTest, OnlyUnlinkedDiffuseRefractionTranslucentAndTransmittanceHaveOwnValues) {
    auto material = Adapter();
    for (int id = 0; id < ChannelCount; ++id) {
        SCOPED_TRACE(id);
        IChannel* channel = material->GetChannel(id);
        EXPECT_EQ(channel->GetChannelId(), id);
        // Unlinked, only these four channels count as holding a value of their own; linked, none
        // of them do.
        const bool own =
            id == ChannelDiffuse || id == ChannelRefraction || id == ChannelTranslucent || id == ChannelTransmittance;
        channel->SetDataType(DataTextured);
        EXPECT_EQ(channel->HasOwnValue(), own);
        channel->SetDataType(DataLinked | DataTextured);
        EXPECT_FALSE(channel->HasOwnValue());
    }
}

TEST_F(MaterialAdapterTest, ChannelEightIsTheHostMaterialsColourAlphaAndTexture) {
    auto material = Adapter();
    // Channel 8 reads as linked and writes straight to the host material.
    IChannel* host = material->GetChannel(ChannelSketchup);
    EXPECT_EQ(host->GetDataType(), DataLinked);
    host->SetColor(0.5f, 1.f, 0.f);
    // 0.5 becomes 127, not 128, while 1 becomes 255.
    EXPECT_EQ(Eval("$m.color.to_a == [127, 255, 0, 255]"), Qtrue);
    host->SetAlpha(0.25f);
    EXPECT_EQ(Eval("$m.alpha == 0.25"), Qtrue);
    EXPECT_FLOAT_EQ(host->GetAlpha(), 0.25f);
    host->SetDataType(DataLinked | DataTextured); // cannot give a texture by itself
    EXPECT_EQ(Eval("$m.texture"), Qnil);
    EXPECT_EQ(Snapshot(), "[]"); // no dictionary of its own
    // Deleting the channel's attributes leaves the host colour, which is not kept in a dictionary.
    dynamic_cast<orvelle::ruby::rubyChannel*>(host)->DeleteAttributes();
    EXPECT_EQ(Eval("$m.color.to_a == [127, 255, 0, 255]"), Qtrue);

    // An unchanged colour is not written again (no change reaches the observers).
    Eval(
        "$changes = 0; o = Object.new; def o.onMaterialChange(*) = $changes += 1; "
        "Sketchup.active_model.materials.add_observer(o)");
    host->SetColor(0.5f, 1.f, 0.f);
    host->SetAlpha(0.25f);
    EXPECT_EQ(Eval("$changes"), INT2FIX(0));
}

TEST_F(MaterialAdapterTest, ChannelEightTexturesKeepTheirSizeAndMarkTheMaterialChanged) {
    const std::string first = PictureFile("first.png", 16, 8), second = PictureFile("second.png", 64, 64);
    // The texture size is set apart from the picture's own 16 by 8 pixels, and the adapter reads
    // 30 by 40.
    Eval("$m.texture = '" + first + "'; $m.texture.size = [30, 40]");
    auto material = Adapter();
    IChannel* host = material->GetChannel(ChannelSketchup);
    EXPECT_EQ(host->GetDataType(), DataLinked | DataTextured);
    float width = 0, height = 0;
    material->GetTextureSize(&width, &height);
    EXPECT_EQ(width, 30.f);
    EXPECT_EQ(height, 40.f);

    // The engine gets the picture the model keeps, written out; a read leaves the change mark.
    material->SetMatChanged(true);
    // The exported path lies in the test directory's export folder and holds the same bytes as the
    // picture.
    const std::wstring exported = host->GetTextureString();
    const std::string written = TestPath("export/first.png");
    EXPECT_EQ(exported, std::wstring(written.begin(), written.end()));
    EXPECT_EQ(Eval("File.binread('" + written + "') == File.binread('" + first + "')"), Qtrue);
    EXPECT_EQ(Stored("Orvelle", "mat_changed"), "true");
    material->SetMatChanged(false);
    Eval(
        "$changes = 0; o = Object.new; def o.onMaterialChange(*) = $changes += 1; "
        "Sketchup.active_model.materials.add_observer(o)");
    // Giving back the exported copy counts as the current picture, so the host material does not
    // change.
    host->SetTexture(exported.c_str());
    EXPECT_EQ(Eval("$changes"), INT2FIX(0));

    // A new picture keeps the 30 by 40 size of the one it replaces and sets the change mark.
    host->SetTexture(std::wstring(second.begin(), second.end()).c_str());
    EXPECT_EQ(Eval("[$m.texture.filename, $m.texture.width, $m.texture.height] == ['" + second + "', 30.0, 40.0]"),
              Qtrue);
    EXPECT_EQ(Stored("Orvelle", "mat_changed"), "true");

    host->SetDataType(DataLinked | DataTextured);
    EXPECT_NE(Eval("$m.texture"), Qnil);
    // Dropping the texture flag removes the host texture, and the size then reads as 39.37 by
    // 39.37.
    host->SetDataType(DataLinked);
    EXPECT_EQ(Eval("$m.texture"), Qnil);
    material->GetTextureSize(&width, &height);
    EXPECT_FLOAT_EQ(width, 39.37f);
    EXPECT_FLOAT_EQ(height, 39.37f);

    // Without a texture the new one keeps the 10 by 10 inch default.
    host->SetTexture(std::wstring(first.begin(), first.end()).c_str());
    EXPECT_EQ(Eval("[$m.texture.width, $m.texture.height] == [10.0, 10.0]"), Qtrue);
    // An empty path removes the texture.
    host->SetTexture(L"");
    EXPECT_EQ(Eval("$m.texture"), Qnil);
}

TEST_F(MaterialAdapterTest, ResetForgetsTheMaterialsSettingsAndKeepsOtherDictionaries) {
    auto material = Adapter();
    material->SetType(TypePlastic);
    material->SetFloatParameter(ParamShine, 12.f);
    material->GetChannel(ChannelSpecular)->SetColor(0.1f, 0.1f, 0.1f);
    material->GetChannel(ChannelBump)->SetTexture(L"bump.png");
    material->SetMatChanged(true);
    Store("Custom", "keep", "1");
    // Reset deletes the material's own settings dictionaries; the change mark under Orvelle and
    // any other dictionary remain.
    material->Reset();
    EXPECT_EQ(Snapshot(), R"([["Orvelle", {"mat_changed"=>true}], ["Custom", {"keep"=>1}]])");
    EXPECT_EQ(material->GetType(), TypeMatte);
    EXPECT_EQ(material->GetFloatParameter(ParamShine), 128.f);
    EXPECT_EQ(ColorOf(material->GetChannel(ChannelSpecular)).r, 1.f);
    // Reset, the diffuse channel follows the host material again, as one never edited.
    EXPECT_EQ(material->GetChannel(ChannelDiffuse)->GetDataType(), DataLinked);
}

// Apply(0) clears the modified flag; after that, only a changed type, description, template or
// alias sets it again.
TEST_F(MaterialAdapterTest, TheModifiedFlagFollowsTypeAndTemplateEditsOnly) {
    struct Edit {
        const char* what;
        std::function<void(rubyMaterial&)> apply;
        bool modified;
    } edits[] = {
        {"type", [](rubyMaterial& m) { m.SetType(TypeEmitter); }, true},
        {"same type", [](rubyMaterial& m) { m.SetType(TypeMatte); }, false},
        {"description", [](rubyMaterial& m) { m.SetStringParameter(ParamDescription, L"Brick wall"); }, true},
        {"template", [](rubyMaterial& m) { m.SetStringParameter(ParamTemplate, L"Stone"); }, true},
        {"alias", [](rubyMaterial& m) { m.SetStringParameter(ParamAlias, L"wall"); }, true},
        {"same template", [](rubyMaterial& m) { m.SetStringParameter(ParamTemplate, L"Custom"); }, false},
        {"ies file", [](rubyMaterial& m) { m.SetStringParameter(ParamIesFile, L"a.ies"); }, false},
        {"float", [](rubyMaterial& m) { m.SetFloatParameter(ParamIor, 1.33f); }, false},
        {"flag", [](rubyMaterial& m) { m.SetBoolParameter(ParamWeld, true); }, false},
        {"colour", [](rubyMaterial& m) { m.GetChannel(ChannelSpecular)->SetColor(0.f, 0.f, 0.f); }, false},
        {"host colour", [](rubyMaterial& m) { m.GetChannel(ChannelSketchup)->SetColor(0.f, 0.f, 0.f); }, false},
        {"texture", [](rubyMaterial& m) { m.GetChannel(ChannelBump)->SetTexture(L"b.png"); }, false},
        {"data type", [](rubyMaterial& m) { m.GetChannel(ChannelBump)->SetDataType(DataTextured); }, false},
        {"library names", [](rubyMaterial& m) { m.SetLibraryNames(L"Metals", L"Gold"); }, false},
        {"reset", [](rubyMaterial& m) { m.Reset(); }, false},
    };
    for (const Edit& edit : edits) {
        SCOPED_TRACE(edit.what);
        // Removes every dictionary, so each edit starts from a never-configured material.
        Eval("$m.attribute_dictionaries&.to_a&.map(&:name)&.each { |n| $m.delete_attribute(n) }");
        auto material = Adapter();
        EXPECT_TRUE(material->IsModified()); // never written into the engine yet
        material->Apply(0);
        EXPECT_FALSE(material->IsModified());
        edit.apply(*material);
        EXPECT_EQ(material->IsModified(), edit.modified);
    }
}

// A user gives a linked channel picture 1, then picture 2, then picture 1 again, with no scene build between to
// clear the written textures: the editor reads the picture the model names each time, and the engine a copy of
// that same picture, never the copy of the one before.
TEST_F(MaterialAdapterTest, ALinkedChannelShowsTheGivenPictureAndTheEngineReadsTheCurrentOne) {
    // The picture names contain spaces, and the loop returns to the first picture after the
    // second.
    const std::string pictures[] = {PictureFile("brick red.png", 16, 8), PictureFile("sea blue.png", 64, 64)};
    auto material = Adapter();
    IChannel* diffuse = material->GetChannel(ChannelDiffuse);
    diffuse->SetDataType(DataLinked | DataTextured);
    for (int step : {0, 1, 0}) {
        const std::string& picture = pictures[step];
        SCOPED_TRACE(picture);
        diffuse->SetTexture(std::wstring(picture.begin(), picture.end()).c_str());
        ASSERT_EQ(Eval("$m.texture.filename == '" + picture + "'"), Qtrue);
        wchar_t shown[1024] = {};
        diffuse->GetTexture(shown, 1024);
        EXPECT_EQ(std::wstring(shown), std::wstring(picture.begin(), picture.end())) << "the field";
        const std::wstring read = diffuse->GetTextureString();
        ASSERT_FALSE(read.empty());
        const std::string copy(read.begin(), read.end());
        // The engine path differs from the model's, while the bytes compared next are identical.
        EXPECT_NE(copy, picture) << "the engine reads the model's own copy";
        EXPECT_EQ(Eval("File.binread('" + copy + "') == File.binread('" + picture + "')"), Qtrue) << copy;
        // Typing the shown picture again is no change.
        material->SetMatChanged(false);
        diffuse->SetTexture(shown);
        // The mark stays cleared, because the same picture again is not a change.
        EXPECT_NE(Stored("Orvelle", "mat_changed"), "true");
    }
}

TEST_F(MaterialAdapterTest, TheChangeMarkIsTheHostsTrueOrAbsent) {
    auto material = Adapter();
    EXPECT_TRUE(material->GetMatChanged()); // absent may hide a change
    material->SetMatChanged(true);
    EXPECT_EQ(Stored("Orvelle", "mat_changed"), "true");
    EXPECT_TRUE(material->GetMatChanged());
    material->SetMatChanged(false);
    // Clearing the mark removes the key rather than storing false, and an absent key reads as
    // changed.
    EXPECT_EQ(Eval("$m.attribute_dictionary('Orvelle').keys.include?('mat_changed')"), Qfalse);
    EXPECT_TRUE(material->GetMatChanged());
    Store("Orvelle", "mat_changed", "false");
    EXPECT_FALSE(material->GetMatChanged());
    // Only the host's false reads as unchanged; 0 does not.
    Store("Orvelle", "mat_changed", "0");
    EXPECT_TRUE(material->GetMatChanged());
}

TEST_F(MaterialAdapterTest, AnEmitterWithoutPowerTakesItFromShine) {
    // For an emitter type, given by number or by name, with no emitter power stored, the power
    // reads as the stored shine or shine's default 128. A stored power wins, and a non-emitter
    // reads the power default 60.
    struct Case {
        const char* setup;
        float power; // the emitter power read
    } cases[] = {
        {"$m.set_attribute('KT_mat', 'type', 7); $m.set_attribute('KT_mat', 'shine', 25)", 25.f},
        {"$m.set_attribute('KT_mat', 'type', 7)", 128.f},
        {"$m.set_attribute('KT_mat', 'type', 'Emitter')", 128.f},
        {"$m.set_attribute('KT_mat', 'type', 7); $m.set_attribute('KT_mat', 'emitter_power', 5)", 5.f},
        {"$m.set_attribute('KT_mat', 'type', 1); $m.set_attribute('KT_mat', 'shine', 25)", 60.f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.setup);
        Eval("$m.delete_attribute('KT_mat')");
        Eval(c.setup);
        const std::string stored = Snapshot();
        EXPECT_EQ(Adapter()->GetFloatParameter(ParamEmitterPower), c.power);
        EXPECT_EQ(Snapshot(), stored) << "taken from shine as it is read, not written";
    }
}

TEST_F(MaterialAdapterTest, ChannelAndParameterNumbersOutsideTheirRangesAnswerNothing) {
    auto material = Adapter();
    const std::string before = Snapshot();
    for (int id : {-1, ChannelCount, 1000}) {
        SCOPED_TRACE(id);
        EXPECT_EQ(material->GetChannel(id), nullptr);
        EXPECT_EQ(material->CreateChannel(id), nullptr);
    }
    for (int parameter : {-1, MaterialParameterCount, 1 << 30}) {
        SCOPED_TRACE(parameter);
        EXPECT_EQ(material->GetFloatParameter(parameter), 0.f);
        EXPECT_FALSE(material->GetBoolParameter(parameter));
        EXPECT_EQ(material->GetStringParameter(parameter), L"");
        material->SetFloatParameter(parameter, 3.f);
        material->SetBoolParameter(parameter, true);
        material->SetStringParameter(parameter, L"x");
    }
    // Text operations take only the text parameters; numbers and flags ignore text.
    material->SetStringParameter(ParamShine, L"12");
    EXPECT_EQ(material->GetStringParameter(ParamShine), L"");
    material->SetFloatParameter(ParamIor, NAN);
    material->SetStringParameter(ParamAlias, nullptr);
    EXPECT_EQ(Snapshot(), before);
    // A buffer of 4 takes three characters and the terminator; a null buffer and a zero size are
    // passed only to check that the calls return.
    wchar_t buffer[4] = {L'x', L'x', L'x', L'x'};
    material->CopyStringParameter(ParamDescription, buffer, 4);
    EXPECT_EQ(std::wstring(buffer), L"Gen");
    material->CopyStringParameter(ParamDescription, nullptr, 4);
    material->CopyStringParameter(ParamDescription, buffer, 0);
}

TEST_F(MaterialAdapterTest, TheDefaultAndADeletedMaterialAnswerDefaultsAndWriteNothing) {
    Eval("$gone = Sketchup.active_model.materials.add('Gone'); $gone.set_attribute('KT_mat', 'shine', 3)");
    auto gone = Adapter("$gone");
    // Snapshot taken before the deletion, to be compared after undeleting so no write can have
    // reached the material.
    const std::string before = Snapshot("$gone");
    Eval("$gone._mark_deleted");
    auto none = Adapter("nil");
    for (rubyMaterial* material : {none.get(), gone.get()}) {
        // The nil material and the deleted one both answer as the default material.
        EXPECT_EQ(NameOf(*material), L"Default");
        EXPECT_EQ(material->GetType(), TypeMatte);
        for (int p = 0; p < MaterialParameterCount; ++p) {
            SCOPED_TRACE(ParameterKey(p));
            EXPECT_EQ(material->GetFloatParameter(p), FloatDefault(p));
            EXPECT_EQ(material->GetBoolParameter(p), FlagDefault(p));
            EXPECT_EQ(material->GetStringParameter(p), L"");
        }
        EXPECT_FALSE(material->GetMatChanged());
        EXPECT_EQ(material->GetAttributeDictionary(), nullptr);
        int library = 5, entry = 5;
        material->GetLibraryIndex(&library, &entry);
        EXPECT_EQ(library, -1);
        EXPECT_EQ(entry, -1);
        EXPECT_EQ(ColorOf(material->GetChannel(ChannelSpecular)).r, -1.f); // outputs left as they were
        EXPECT_EQ(material->GetChannel(ChannelSketchup)->GetAlpha(), 1.f);
        // Over no host material, diffuse reads 0 rather than linked.
        EXPECT_EQ(material->GetChannel(ChannelDiffuse)->GetDataType(), 0);
        EXPECT_EQ(material->GetChannel(ChannelSketchup)->GetTextureString(), L"");
        float width = 0, height = 0;
        material->GetTextureSize(&width, &height);
        // The same default texture width as a linked material without a texture.
        EXPECT_FLOAT_EQ(width, 39.37f);

        material->SetType(TypeEmitter);
        material->SetFloatParameter(ParamShine, 1.f);
        material->SetStringParameter(ParamAlias, L"a");
        material->SetMatChanged(true);
        material->SetLibraryMaterial(0, 0);
        material->SetLibraryNames(L"a", L"b");
        for (int id = 0; id < ChannelCount; ++id) {
            IChannel* channel = material->GetChannel(id);
            channel->SetColor(0.f, 0.f, 0.f);
            channel->SetAlpha(0.f);
            channel->SetTexture(L"t.png");
            channel->SetDataType(0);
        }
        // After every setter and Reset, the deleted material must still hold only its original
        // shine.
        material->Reset();
    }
    // IsDefault tells the nil material apart from a deleted one.
    EXPECT_TRUE(none->IsDefault());
    EXPECT_FALSE(gone->IsDefault());
    Eval("$gone._mark_deleted(false)");
    EXPECT_EQ(Snapshot("$gone"), before);
}

TEST_F(MaterialAdapterTest, AdaptersOverOneHostMaterialShareItsSettings) {
    auto first = Adapter();
    auto second = Adapter();
    // Settings live on the host material, so a write through one adapter is read through the
    // other.
    first->SetFloatParameter(ParamBump, 3.f);
    first->GetChannel(ChannelBump)->SetTexture(L"b.png");
    EXPECT_EQ(second->GetFloatParameter(ParamBump), 3.f);
    EXPECT_EQ(second->GetChannel(ChannelBump)->GetTextureString(), L"b.png");
    EXPECT_TRUE(first->IsSameMaterial(second.get()));
    Eval("$other = Sketchup.active_model.materials.add('Other')");
    EXPECT_FALSE(first->IsSameMaterial(Adapter("$other").get()));
    // Two adapters over nil count as the same material, while null matches nothing.
    EXPECT_TRUE(Adapter("nil")->IsSameMaterial(Adapter("nil").get()));
    EXPECT_FALSE(first->IsSameMaterial(nullptr));

    // A blank is a default material with bump 1, whatever the adapter it came from holds.
    reference_pointer<orvelle::iface::ITemplateMaterial> blank(first->CreateBlank());
    ASSERT_TRUE(blank);
    EXPECT_TRUE(blank->IsDefault());
    EXPECT_EQ(blank->GetFloatParameter(ParamBump), 1.f);
}

TEST_F(MaterialAdapterTest, AChannelHeldBeyondItsMaterialAnswersAsOverAMissingMaterial) {
    reference_pointer<IChannel> channel;
    reference_pointer<IChannel> host;
    {
        auto material = Adapter();
        material->GetChannel(ChannelReflection)->SetDataType(DataLinked);
        channel = material->GetChannel(ChannelReflection);
        host = material->GetChannel(ChannelSketchup);
    }
    // Channels kept past their adapter answer as over no material, and their writes are dropped.
    const std::string before = Snapshot();
    EXPECT_EQ(channel->GetDataType(), 0);
    EXPECT_EQ(ColorOf(channel.get()).r, -1.f);
    EXPECT_EQ(host->GetAlpha(), 1.f);
    channel->SetColor(0.f, 0.f, 0.f);
    host->SetColor(0.f, 0.f, 0.f);
    host->SetTexture(L"x.png");
    EXPECT_EQ(Snapshot(), before);
    // The host colour is still the fixture's 0.2, 0.4, 0.6, that is 51, 102 and 153.
    EXPECT_EQ(Eval("$m.color.to_a == [51, 102, 153, 255]"), Qtrue);
}

TEST_F(MaterialAdapterTest, SettingsSurviveASaveAndReopenOfTheModelFile) {
    const std::string texture = PictureFile("saved.png", 4, 4);
    {
        auto material = Adapter();
        material->SetType(TypeAshikhminMetal);
        material->SetFloatParameter(ParamShine, 300.f);
        material->SetBoolParameter(ParamShadow, false);
        material->SetStringParameter(ParamDescription, L"Gebürstet");
        material->SetLibraryNames(L"Metals", L"Brushed");
        material->SetLibraryIndex(0, 1);
        material->GetChannel(ChannelSpecular)->SetColor(0.25f, 0.5f, 0.75f);
        material->GetChannel(ChannelSpecular)->SetAlpha(0.5f);
        material->GetChannel(ChannelBump)->SetTexture(L"maps/bump.png");
        material->GetChannel(ChannelBump)->SetDataType(DataTextured);
        material->GetChannel(ChannelSketchup)->SetTexture(std::wstring(texture.begin(), texture.end()).c_str());
    }
    const std::string file = TestPath("model.skp");
    // Saves, opens a new model and reopens the file, then looks up Brick again so that $m names
    // the reopened material.
    Eval("Sketchup.active_model.save('" + file + "'); Sketchup.file_new; Sketchup.open_file('" + file +
         "'); $m = Sketchup.active_model.materials['Brick']");
    ASSERT_NE(Eval("$m"), Qnil);
    auto material = Adapter();
    EXPECT_EQ(material->GetType(), TypeAshikhminMetal);
    EXPECT_EQ(material->GetFloatParameter(ParamShine), 300.f);
    EXPECT_FALSE(material->GetBoolParameter(ParamShadow));
    EXPECT_EQ(material->GetStringParameter(ParamDescription), L"Gebürstet");
    EXPECT_EQ(material->GetLibraryName(), L"Metals");
    EXPECT_EQ(material->GetLibraryMaterialName(), L"Brushed");
    Rgb specular = ColorOf(material->GetChannel(ChannelSpecular));
    EXPECT_EQ(specular.g, 0.5f);
    EXPECT_EQ(material->GetChannel(ChannelSpecular)->GetAlpha(), 0.5f);
    EXPECT_EQ(material->GetChannel(ChannelBump)->GetTextureString(), L"maps/bump.png");
    EXPECT_EQ(material->GetChannel(ChannelBump)->GetDataType(), DataTextured);
    // Diffuse reads linked and textured because the channel 8 texture reached the host.
    EXPECT_EQ(material->GetChannel(ChannelDiffuse)->GetDataType(), DataLinked | DataTextured);
    float width = 0, height = 0;
    material->GetTextureSize(&width, &height);
    // The texture given without an earlier one takes the 10 inch default width.
    EXPECT_EQ(width, 10.f);
    // The texture change made before saving left the change mark set, and the mark survived the
    // reopen.
    EXPECT_EQ(Stored("Orvelle", "mat_changed"), "true");
}
