/*
 * Checks how the choice between OpenGL and software drawing is made: a wanted mode comes from a
 * variable or a setting, and that mode together with the presence of a GPU device decides whether
 * OpenGL is tried. The renderer name a probe reports is judged by its text and can be remembered
 * under a fingerprint of the machine's state. The environment, the settings and the data folder
 * are shared by the whole process, so the tests that change them put them back before they end.
 */
#include "platform/backend/render_path.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>

#include "platform/core/log.h"
#include "platform/services/data_folder.h"
#include "platform/services/settings.h"
#include "platform/services/temp_folder.h"

using namespace platform;

namespace {

using Mode = RenderPath::Mode;

// The match must be on more than the word LLVM: one of the hardware names holds "LLVM 15.0.6" as
// well and must still count as a GPU. An empty name is not taken for a software rasteriser.
TEST(RenderPathTest, NamesOfSoftwareRasterisersAreRecognised) {
    struct Case {
        const char* glRenderer;
        bool software;
    } cases[] = {
        {"llvmpipe (LLVM 15.0.6, 256 bits)", true},
        {"softpipe", true},
        {"Software Rasterizer", true},
        {"Mesa X11 swrast", true},
        {"SWR (LLVM 6.0, 256 bits)", true},
        {"Microsoft Basic Render Driver", true},
        {"GDI Generic", true},
        {"Apple Software Renderer", true},
        {"Mesa Intel(R) UHD Graphics 620 (KBL GT2)", false},
        {"AMD Radeon RX 6600 (navi23, LLVM 15.0.6, DRM 3.49, 6.1.0-13-amd64)", false},
        {"NVIDIA GeForce GTX 1060 6GB/PCIe/SSE2", false},
        {"virgl (Mesa Intel(R) Xe Graphics)", false},
        {"", false},
    };
    for (auto& c : cases)
        EXPECT_EQ(RenderPath::isSoftwareRasteriser(c.glRenderer), c.software) << c.glRenderer;
}

TEST(RenderPathTest, AutoTriesOpenGlOnlyWithAGpuDeviceAndEitherPathCanBeForced) {
    struct Case {
        const char* text;
        Mode mode;
        // What tryGl must answer for this mode when a GPU device is present and when it is not.
        // Only Auto gives two different answers.
        bool withGpu, withoutGpu;
    } cases[] = {
        {"auto", Mode::Auto, true, false},
        {"", Mode::Auto, true, false},
        {"software", Mode::Software, false, false},
        {"SOFTWARE", Mode::Software, false, false},
        {"gl", Mode::Gl, true, true},
        {"OpenGL", Mode::Gl, true, true},
    };
    for (auto& c : cases) {
        // The parsed mode, not the text, is handed to tryGl. "OpenGL" becomes Gl, which gives true
        // with and without a device; "" becomes Auto, which gives true and then false.
        Mode m = RenderPath::parse(c.text);
        EXPECT_EQ(m, c.mode) << c.text;
        EXPECT_EQ(RenderPath::tryGl(m, true), c.withGpu) << c.text;
        EXPECT_EQ(RenderPath::tryGl(m, false), c.withoutGpu) << c.text;
    }
    // The capture has to exist before the parse below, or the warning about the unknown name would
    // not be caught. Such a name falls back to Auto.
    Log::Capture log;
    EXPECT_EQ(RenderPath::parse("vulkan"), Mode::Auto);
    EXPECT_TRUE(log.contains("unknown renderer \"vulkan\""));
}

// The variable wins over the setting, so a run can be forced without editing any file.
TEST(RenderPathTest, TheVariableWinsOverTheSetting) {
    // Copied into a string because the pointer from getenv may no longer be valid once setenv or
    // unsetenv has run. An empty optional means the variable was not set, which is different from
    // being set to "".
    std::optional<std::string> saved;
    if (const char* v = std::getenv("LP_RENDERER")) saved = v;
    Settings::reset();
    unsetenv("LP_RENDERER");
    EXPECT_EQ(RenderPath::wanted(), Mode::Auto);
    Settings::set("video.renderer", "gl");
    EXPECT_EQ(RenderPath::wanted(), Mode::Gl);
    setenv("LP_RENDERER", "software", 1);
    EXPECT_EQ(RenderPath::wanted(), Mode::Software);
    setenv("LP_RENDERER", "", 1);  // empty counts as unset
    EXPECT_EQ(RenderPath::wanted(), Mode::Gl);
    // Reached even when a check above fails, since EXPECT does not leave the test.
    if (saved)
        setenv("LP_RENDERER", saved->c_str(), 1);
    else
        unsetenv("LP_RENDERER");
    Settings::reset();
}

// The probe's answer is kept for later starts, but only while what it depends on stays: another
// display or GL variable (or a reboot) asks again.
TEST(RenderPathTest, AProbeAnswerIsRememberedForTheSameMachineStateOnly) {
    testing_support::TempFolder folder;
    DataFolder::setOverride(folder.path());
    // Taken before the variable below changes, so it stands for the first machine state throughout
    // the test.
    std::string fp = RenderPath::fingerprint();
    ASSERT_FALSE(fp.empty()) << "a boot id on Linux";
    EXPECT_EQ(RenderPath::remembered(fp), std::nullopt) << "nothing yet";
    RenderPath::remember(fp, "llvmpipe (LLVM 15.0.6, 256 bits)");
    EXPECT_EQ(RenderPath::remembered(fp), "llvmpipe (LLVM 15.0.6, 256 bits)");
    // Replaces the answer kept for the same fingerprint. An optional holding "" means a probe
    // found nothing usable; nullopt means there is no answer to go by.
    RenderPath::remember(fp, "");  // no usable OpenGL is an answer too
    EXPECT_EQ(RenderPath::remembered(fp), "");

    std::optional<std::string> saved;
    if (const char* v = std::getenv("LIBGL_ALWAYS_SOFTWARE")) saved = v;
    setenv("LIBGL_ALWAYS_SOFTWARE", "1", 1);
    // The fingerprint is worked out anew on each call, so the changed variable shows at once and
    // the answer stored under fp is not returned for the new one.
    EXPECT_NE(RenderPath::fingerprint(), fp);
    EXPECT_EQ(RenderPath::remembered(RenderPath::fingerprint()), std::nullopt);
    if (saved)
        setenv("LIBGL_ALWAYS_SOFTWARE", saved->c_str(), 1);
    else
        unsetenv("LIBGL_ALWAYS_SOFTWARE");
    EXPECT_EQ(RenderPath::remembered(""), std::nullopt) << "no fingerprint, nothing kept";
    // Done while the temporary folder still exists; it is destroyed when the test returns.
    DataFolder::setOverride({});
}

}  // namespace
