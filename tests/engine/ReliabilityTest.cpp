// The engine under bad files and faults, through its exported functions: files
// nested far too deep are refused with a message instead of running the stack
// out, any name it is given is saved so that the file reads back, and a thread
// or an allocation that fails ends the call or the render with its failure
// value instead of escaping into the host.
#include <gtest/gtest.h>
#include <sys/mman.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <csignal>
#include <condition_variable>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <mutex>
#include <optional>
#include <sstream>
#include <string>
#include <thread>

#include "AllocationPeak.h"
#include "BoundedChild.h"
#include "DocumentTypes.h"
#include "KerkytheaEchoTest.h"
#include "RenderScene.h"
#include "TestWait.h"
#include "ThreadShortage.h"

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using render_scene::Take;

namespace {

class Reliability : public ::testing::Test {
protected:
    void SetUp() override {
        KSDKTest_Reset();
        ASSERT_TRUE(KSDK_NewScene("Test"));
        dir_ = fs::temp_directory_path() / ("kt_reliability_" + std::to_string(::getpid()));
        fs::create_directories(dir_);
    }
    void TearDown() override {
        KSDK_StopRendering();
        // The next test's scene needs the engine idle, its callback included.
        EXPECT_TRUE(orvelle::testkit::WaitUntil(KSDKTest_IsIdle)) << "the render ends";
        KSDKTest_Reset();
        fs::remove_all(dir_);
    }
    std::string Path(const std::string& name) const { return (dir_ / name).string(); }
    fs::path dir_;
};

// A document whose one object holds `depth` objects, each inside the last.
std::string Nested(const std::string& head, const std::string& tail, int depth) {
    std::string text = head;
    for (int i = 0; i < depth; ++i) text += "<Object Name=\"n\" Kind=\"Constant Texture\" Type=\"Texture\">";
    for (int i = 0; i < depth; ++i) text += "</Object>";
    return text + tail;
}

TEST_F(Reliability, FilesNestedTooDeepAreRefusedWithAMessage) {
    const std::string scene = Path("deep.xml"), preset = Path("deep preset.xml");
    std::ofstream(scene) << Nested("<Scene Format=\"KerkytheaEcho 1\" Name=\"deep\"><Settings>", "</Settings></Scene>",
                                   20000);
    std::ofstream(preset) << Nested("<RenderSettings Format=\"KerkytheaEcho 1\">", "</RenderSettings>", 20000);
    ASSERT_GT(fs::file_size(scene), 1000000u);
    const int models = KSDK_AddModel("kept");
    ASSERT_GE(models, 0);
    EXPECT_FALSE(KSDK_OpenScene(scene.c_str()));
    EXPECT_FALSE(KSDK_OpenRenderSettings(preset.c_str()));
    EXPECT_EQ(KSDK_FindModel("kept"), models) << "the scene it had is kept";
    const std::string log = Take(KSDKTest_GetEngineLog());
    for (const std::string& file : {scene, preset})
        EXPECT_NE(log.find("\"" + file + "\" is not read: elements nested deeper than 256 levels"), std::string::npos)
            << log;
}

// A document type declaring a chain of entities, each naming the one before,
// the last used by the root in an attribute and in its text; a megabyte long.
// Expanded, it recurses in the parser once per link.
std::string EntityChain(const std::string& root) {
    std::string text = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<!DOCTYPE " + root + " [\n<!ENTITY e0 \"x\">\n";
    int link = 0;
    while (text.size() < (1u << 20)) {
        ++link;
        text += "<!ENTITY e" + std::to_string(link) + " \"&e" + std::to_string(link - 1) + ";\">\n";
    }
    const std::string last = "&e" + std::to_string(link) + ";";
    return text + "]>\n<" + root + " Format=\"KerkytheaEcho 1\" Name=\"" + last + "\">" + last + "</" + root + ">";
}

// Scenes, presets and libraries declaring entities are refused before anything
// is expanded: in a child with bounded memory and CPU time first (the chain ran
// the stack out), then here, for the log line.
TEST_F(Reliability, EntityChainsAreRefusedInBoundedTimeAndMemory) {
    struct Reader {
        const char* root;
        std::string file;
        bool (*open)(const char*);
    };
    const Reader readers[] = {
        {"Scene", Path("chain.xml"), KSDK_OpenScene},
        {"RenderSettings", Path("chain preset.xml"), KSDK_OpenRenderSettings},
        {"MaterialLibrary", Path("chain library.xml"), KSDK_OpenMaterialLibrary},
    };
    const int models = KSDK_AddModel("kept");
    ASSERT_GE(models, 0);
    for (const Reader& reader : readers) {
        SCOPED_TRACE(reader.root);
        std::ofstream(reader.file) << EntityChain(reader.root);
        ASSERT_GE(fs::file_size(reader.file), 1u << 20);
        EXPECT_EQ(orvelle::testkit::RunBounded([&] { return !reader.open(reader.file.c_str()); },
                                               {10, std::size_t{64} << 20}),
                  "");
        EXPECT_FALSE(reader.open(reader.file.c_str()));
        const std::string log = Take(KSDKTest_GetEngineLog());
        EXPECT_NE(log.find("\"" + reader.file +
                           "\" is not read: entities, attribute defaults or other markup "
                           "declared in its document type, at line 2"),
                  std::string::npos)
            << log;
    }
    EXPECT_EQ(KSDK_FindModel("kept"), models) << "the scene it had is kept";
}

// Declarations of every kind in a document type, for scenes, presets and
// libraries: each is refused before it is read, with a log line naming the
// file and why, and no read holds more heap at once than a small multiple of
// its file. Attribute defaults were honoured, copied into every element they
// name. A document type naming only declarations kept elsewhere is read,
// since none is ever fetched.
TEST_F(Reliability, DocumentTypeDeclarationsAreRefusedWithinAFewTimesTheFile) {
    struct Reader {
        const char* root;
        std::string attributes, file;
        bool (*open)(const char*);
    };
    const Reader readers[] = {
        {"Scene", " Format=\"KerkytheaEcho 1\" Name=\"Room\"", "scene.xml", KSDK_OpenScene},
        {"RenderSettings", " Format=\"KerkytheaEcho 1\"", "preset.xml", KSDK_OpenRenderSettings},
        {"MaterialLibrary", " Format=\"KerkytheaEcho 1\"", "library.xml", KSDK_OpenMaterialLibrary},
    };
    std::ostringstream table;
    int number = 0;
    table << "heap at most, KiB (file KiB): | scene | preset | library";
    for (const orvelle::testkit::DocumentTypeCase& kind : orvelle::testkit::DocumentTypeCases()) {
        table << "\n" << kind.name;
        ++number;
        for (const Reader& reader : readers) {
            SCOPED_TRACE(kind.name + " to the reader of " + reader.root);
            // A name of its own, since the engine's log keeps every line.
            const std::string file = Path(std::to_string(number) + " " + reader.file);
            const std::string document = kind.Document(reader.root, reader.attributes, "");
            std::ofstream(file, std::ios::binary) << document;
            bool read = false;
            const std::optional<std::size_t> peak =
                orvelle::testkit::PeakAllocation([&] { read = reader.open(file.c_str()); });
            EXPECT_EQ(read, kind.read);
            const std::string log = Take(KSDKTest_GetEngineLog());
            EXPECT_EQ(log.find("\"" + file +
                               "\" is not read: entities, attribute defaults or other markup "
                               "declared in its document type") != std::string::npos,
                      !kind.read)
                << log;
            if (peak) {
                EXPECT_LE(*peak, orvelle::testkit::ReadHeapBound(document.size()))
                    << document.size() << "-byte document";
                table << " | " << *peak / 1024 << " (" << document.size() / 1024 << ")";
            }
        }
    }
    std::cout << table.str() << "\n";
}

TEST_F(Reliability, AnyNameIsSavedSoTheSceneReadsBack) {
    const std::string names[] = {
        "Glass\x01"
        "Blue",
        "\x1f\x02",
        "tab\tline\nreturn\r",
        "\xEE\x80\x80"
        "A marked name",
        "\xEE\x80\x80\x01",
        "<&\"'>",
        "plain",
    };
    for (const std::string& name : names) {
        const int m = KSDK_AddModel(("model " + std::to_string(&name - names)).c_str());
        ASSERT_TRUE(KSDK_SetModelMaterialName(m, name.c_str()));
    }
    const std::string file = Path("names.xml");
    ASSERT_TRUE(KSDK_ParseMessage(("Save " + file).c_str()));
    std::ifstream in(file, std::ios::binary);
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    for (const char ch : text) {
        const auto c = static_cast<unsigned char>(ch);
        EXPECT_TRUE(c >= 0x20 || c == '\n') << "control character " << int(c) << " written";
    }
    ASSERT_TRUE(KSDK_NewScene("Other"));
    ASSERT_TRUE(KSDK_OpenScene(file.c_str())) << Take(KSDKTest_GetEngineLog());
    for (int i = 0; i < static_cast<int>(std::size(names)); ++i)
        EXPECT_EQ(Take(KSDK_GetModelMaterialName(i)), names[i]) << i;
}

class FailingThreads : public Reliability {
protected:
    void SetUp() override {
        Reliability::SetUp();
        render_scene::Square("floor", 0, 0, 4, 0, {0.8f, 0.8f, 0.8f});
        render_scene::Omni({0, 0, 3}, 10);
        render_scene::Camera(render_scene::Eye::LookAt({0, -5, 4}, {0, 0, 0}, 64, 48));
    }
    // The render's end callbacks, counted. A test waits for them rather than for the rendering flag, which the
    // engine clears just before it calls back.
    struct Ends {
        std::mutex mutex;
        std::condition_variable signal;
        int count = 0;
        int Count() {
            std::lock_guard lock(mutex);
            return count;
        }
        // The bound only keeps a render that never ends from hanging the test.
        bool WaitFor(int n) {
            std::unique_lock lock(mutex);
            return signal.wait_for(lock, orvelle::testkit::WaitLimit(), [&] { return count >= n; });
        }
    };
    static void OnFinished(void* ends) {
        auto* e = static_cast<Ends*>(ends);
        std::lock_guard lock(e->mutex);
        ++e->count;
        e->signal.notify_all();
    }
    Ends ends_;
};

TEST_F(FailingThreads, ARenderThreadThatCannotStartAnswersFalse) {
    KSDKTest_FailThreadStart(1);
    EXPECT_FALSE(KSDK_StartRendering(OnFinished, &ends_, 1));
    EXPECT_FALSE(KSDK_IsRendering());
    EXPECT_EQ(render_scene::ProgressText().rfind("Render not started", 0), 0u) << render_scene::ProgressText();
    EXPECT_NE(Take(KSDKTest_GetEngineLog()).find("KSDK_StartRendering failed"), std::string::npos);
    EXPECT_EQ(ends_.Count(), 0);
    ASSERT_FALSE(render_scene::RenderToEnd().rgb.empty()) << "the next render runs";
}

TEST_F(FailingThreads, AWorkerThatCannotStartEndsTheRenderWithAnError) {
    ASSERT_TRUE(KSDK_SetDistributedRendering(4, 0, 0, 0, 4));
    KSDKTest_FailThreadStart(3); // the render's own thread, one worker, then this one
    ASSERT_TRUE(KSDK_StartRendering(OnFinished, &ends_, 1));
    EXPECT_TRUE(ends_.WaitFor(1)) << "the render's callback still runs";
    EXPECT_FALSE(KSDK_IsRendering());
    EXPECT_EQ(render_scene::ProgressText().rfind("Render ended: ", 0), 0u) << render_scene::ProgressText();
    EXPECT_EQ(ends_.Count(), 1);
}

// A machine out of threads when a render starts: whichever of the render's threads cannot start (its own, one of
// its workers, one the ray tracer would start for the scene's hierarchy), the start answers false or the render
// ends, saying why, and the process goes on; the threads that did start are joined, and once threads start again,
// so does a render. A thread the ray tracer could not start ended the process.
TEST_F(FailingThreads, ARenderOnAMachineOutOfThreadsFailsSayingWhyAndTheNextOneRenders) {
    ASSERT_TRUE(KSDK_SetDistributedRendering(4, 0, 0, 0, 4));
    const std::string reason = std::strerror(EAGAIN);
    int ends = 0;
    for (int allowed = 0; allowed <= 4; ++allowed) {
        SCOPED_TRACE(std::to_string(allowed) + " threads start");
        bool started = false;
        {
            const orvelle::testkit::ThreadShortage shortage(allowed);
            started = KSDK_StartRendering(OnFinished, &ends_, 1);
            if (started) {
                EXPECT_TRUE(ends_.WaitFor(++ends)) << "the render ends";
            }
            EXPECT_GT(shortage.Refused(), 0);
        }
        EXPECT_EQ(started, allowed > 0);
        EXPECT_FALSE(KSDK_IsRendering());
        EXPECT_EQ(render_scene::ProgressText(), (started ? "Render ended: " : "Render not started: ") + reason);
        EXPECT_TRUE(orvelle::testkit::WaitUntil(KSDKTest_IsIdle));
    }
    EXPECT_EQ(ends_.Count(), ends);
    ASSERT_FALSE(render_scene::RenderToEnd().rgb.empty()) << "the render after the shortage runs";
    EXPECT_EQ(render_scene::ProgressText().rfind("Render finished: ", 0), 0u) << render_scene::ProgressText();
}

// The address sanitizer needs more address space than the limit leaves; the thread sanitizer's allocator ends the
// program where an allocation fails, instead of throwing.
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
#define KT_ADDRESS_LIMIT_WORKS 0
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer)
#define KT_ADDRESS_LIMIT_WORKS 0
#endif
#endif
#ifndef KT_ADDRESS_LIMIT_WORKS
#define KT_ADDRESS_LIMIT_WORKS 1
#endif

// Limits the address space to what the process holds now and `bytes` more.
void LeaveAddressSpace(rlim_t bytes) {
    std::ifstream status("/proc/self/statm");
    long pages = 0;
    status >> pages;
    const rlim_t limit = static_cast<rlim_t>(pages) * sysconf(_SC_PAGESIZE) + bytes;
    const rlimit r{limit, limit};
    setrlimit(RLIMIT_AS, &r);
}

// The exit code of a forked child; one that hangs (on a lock some thread held at the
// fork) is killed and fails the test rather than the whole run.
void WaitForChild(pid_t child, int* code) {
    int status = 0;
    pid_t ended = 0;
    const bool done = orvelle::testkit::WaitUntil([&] { return (ended = waitpid(child, &status, WNOHANG)) != 0; });
    if (!done) {
        kill(child, SIGKILL);
        waitpid(child, &status, 0);
    }
    ASSERT_TRUE(done) << "the child never ended";
    ASSERT_EQ(ended, child);
    ASSERT_TRUE(WIFEXITED(status)) << "the child ended by signal " << WTERMSIG(status);
    *code = WEXITSTATUS(status);
}

TEST_F(FailingThreads, AnAllocationThatFailsAnswersFalse) {
    if (!KT_ADDRESS_LIMIT_WORKS) GTEST_SKIP() << "a sanitizer's allocator cannot fail as the system's does";
    // In a child, with little address space left: the largest picture's buffers cannot be had.
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        LeaveAddressSpace(512u << 20);
        const bool started = KSDK_SetActiveNthCamera(0, "16384x16384") && KSDK_StartRendering(nullptr, nullptr, 1);
        const bool logged = Take(KSDKTest_GetEngineLog()).find("KSDK_StartRendering failed") != std::string::npos;
        // The status says why in words the add-on can pass on.
        const bool told = render_scene::ProgressText() ==
                          "Render not started: the picture of 16384 x 16384 pixels is too large for the memory "
                          "available";
        _exit(!started && !KSDK_IsRendering() && logged && told ? 0 : 1);
    }
    int code = -1;
    ASSERT_NO_FATAL_FAILURE(WaitForChild(child, &code));
    EXPECT_EQ(code, 0);
}

// Under a limit on the address space, what the process holds already counts: a picture
// whose three buffers fit the limit but not what it leaves is refused before any of
// its memory is filled (it was refused only once the third buffer failed, after
// filling the other two: seconds to minutes at the largest sizes).
TEST_F(FailingThreads, APictureLargerThanWhatTheLimitLeavesIsRefusedBeforeItsMemoryIsFilled) {
    if (!KT_ADDRESS_LIMIT_WORKS) GTEST_SKIP() << "a sanitizer's allocator cannot fail as the system's does";
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // Address space the process holds, as a host holds its own (reserved, never filled).
        const std::size_t held = std::size_t{2} << 30;
        if (mmap(nullptr, held, PROT_NONE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0) == MAP_FAILED) _exit(8);
        // Three buffers of 4096 x 4272 float RGB pixels take 630 MB: less than the limit,
        // more than the 512 MB it leaves.
        LeaveAddressSpace(512u << 20);
        rusage before{};
        getrusage(RUSAGE_SELF, &before);
        const bool started = KSDK_SetActiveNthCamera(0, "4096x4272") && KSDK_StartRendering(nullptr, nullptr, 1);
        rusage after{};
        getrusage(RUSAGE_SELF, &after);
        const bool told = render_scene::ProgressText() ==
                          "Render not started: the picture of 4096 x 4272 pixels is too large for the memory "
                          "available";
        const long grownKilobytes = after.ru_maxrss - before.ru_maxrss;
        _exit((started || KSDK_IsRendering() ? 1 : 0) | (told ? 0 : 2) | (grownKilobytes < (64 << 10) ? 0 : 4));
    }
    int code = -1;
    ASSERT_NO_FATAL_FAILURE(WaitForChild(child, &code));
    EXPECT_EQ(code & 1, 0) << "started";
    EXPECT_EQ(code & 2, 0) << "not told why";
    EXPECT_EQ(code & 4, 0) << "the picture's memory was filled before the refusal";
    EXPECT_EQ(code & 8, 0) << "no address space to hold";
}

} // namespace
