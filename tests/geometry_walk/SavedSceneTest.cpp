// The engine scene that the flat and instanced builds make of the sample room and of a
// small courtyard of nested groups and components, compared with the scene recorded
// in saved_scenes.txt: work on the walk's speed must not move a single number of it.
// Each model block of the saved scene (and the rest of the file) is kept as a digest,
// so a difference names the model it is in. ORVELLE_RECORD_SCENES=1 rewrites the
// record from the build under test.
#include "UploadTestSupport.h"
#include "SampleRoom.h"

#include "EngineLibrary.h"

#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

using orvelle::testkit::Eval;

namespace upload_test {

using orvelle::testkit::UploadTest;

namespace {

const char* const kRecord = ORVELLE_SOURCE_DIR "/tests/geometry_walk/saved_scenes.txt";

struct SceneCase {
    const char* title;
    void (*build)(); // into the new model
    bool instanced;
};

void SampleRoom() {
    orvelle::testkit::BuildSampleRoom();
}

void Courtyard() {
    Eval("load '" ORVELLE_SOURCE_DIR "/examples/courtyard.rb'; Courtyard.build(triangles: 4000)");
}

const SceneCase kScenes[] = {
    {"sample-room-flat", &SampleRoom, false},
    {"sample-room-instanced", &SampleRoom, true},
    {"courtyard-flat", &Courtyard, false},
    {"courtyard-instanced", &Courtyard, true},
};

std::uint64_t Fnv1a(const std::string& text) {
    std::uint64_t h = 1469598103934665603ull;
    for (const char c : text) h = (h ^ static_cast<unsigned char>(c)) * 1099511628211ull;
    return h;
}

// Texture files sit in folders that differ from run to run: only their names stay.
// (Scanned by hand: the scenes are too large for a backtracking regex.)
std::string WithoutFolders(const std::string& xml) {
    std::string out;
    out.reserve(xml.size());
    std::size_t start = 0;
    char opened = 0; // the mark before the field; a field after '<' is a tag
    for (std::size_t i = 0; i <= xml.size(); ++i) {
        const bool end = i == xml.size() || xml[i] == '"' || xml[i] == '\'' || xml[i] == '<' || xml[i] == '>';
        if (!end) continue;
        const std::string field = xml.substr(start, i - start);
        const std::size_t slash = opened == '<' ? std::string::npos : field.rfind('/');
        out += slash == std::string::npos ? field : field.substr(slash + 1);
        if (i < xml.size()) opened = xml[i];
        if (i < xml.size()) out += xml[i];
        start = i + 1;
    }
    return out;
}

std::string Hex(std::uint64_t value) {
    std::ostringstream text;
    text << std::hex << value;
    return text.str();
}

// Digests of the model blocks in file order, then of everything else.
std::vector<std::string> Digests(const std::string& saved) {
    const std::string xml = WithoutFolders(saved);
    std::vector<std::string> digests;
    std::string rest;
    std::size_t last = 0;
    for (std::size_t at = xml.find("<Model "); at != std::string::npos; at = xml.find("<Model ", last)) {
        const std::size_t close = xml.find("</Model>", at);
        if (close == std::string::npos) break;
        rest += xml.substr(last, at - last);
        last = close + 8;
        const std::string block = xml.substr(at, last - at);
        const std::size_t name = block.find(" Name=\"");
        const std::string title =
            name == std::string::npos ? "?" : block.substr(name + 7, block.find('"', name + 7) - name - 7);
        digests.push_back("model " + title + " " + Hex(Fnv1a(block)));
    }
    rest += xml.substr(last);
    digests.push_back("rest " + Hex(Fnv1a(rest)));
    return digests;
}

std::map<std::string, std::vector<std::string>> ReadRecord() {
    std::map<std::string, std::vector<std::string>> record;
    std::ifstream in(kRecord);
    std::string title;
    for (std::string line; std::getline(in, line);) {
        if (line.rfind("scene ", 0) == 0)
            title = line.substr(6);
        else if (!line.empty())
            record[title].push_back(line);
    }
    return record;
}

void WriteRecord(const std::map<std::string, std::vector<std::string>>& record) {
    std::ofstream out(kRecord);
    for (const auto& [title, lines] : record) {
        out << "scene " << title << "\n";
        for (const std::string& line : lines) out << line << "\n";
    }
}

using SavedScene = UploadTest;

TEST_F(SavedScene, BuildsMakeTheRecordedScenes) {
    const bool recording = std::getenv("ORVELLE_RECORD_SCENES") != nullptr;
    std::map<std::string, std::vector<std::string>> record = ReadRecord();
    if (!recording) {
        ASSERT_EQ(record.size(), std::size(kScenes)) << "every scene is recorded in " << kRecord;
    }
    for (const SceneCase& c : kScenes) {
        SCOPED_TRACE(c.title);
        Eval("Sketchup.file_new");
        c.build();
        ASSERT_TRUE(orvelle::thea::Engine().NewScene("Saved"));
        ASSERT_TRUE(c.instanced ? ExportInstanced() : ExportFlat());
        const std::string file = TestPath("saved.xml");
        ASSERT_TRUE(orvelle::thea::Engine().ParseMessage(("Save " + file).c_str()));
        std::stringstream text;
        text << std::ifstream(file).rdbuf();
        const std::vector<std::string> digests = Digests(text.str());
        ASSERT_GT(digests.size(), 3u) << "the scene holds models";
        if (recording) {
            record[c.title] = digests;
        } else {
            EXPECT_EQ(digests, record[c.title]);
        }
    }
    if (recording) WriteRecord(record);
}

} // namespace
} // namespace upload_test
