// End-to-end: the binary in a real window under a private X server says which way it draws.
// OpenGL on Xvfb is always Mesa's software rasteriser, the machine the fall back exists for.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

// The output of a one-second windowed run of the game.
std::string windowedRun(const std::string& env, const std::string& args) {
    const std::string command = "env -u SDL_VIDEODRIVER SDL_AUDIODRIVER=dummy " + env +
                                " xvfb-run -a -s '-screen 0 1024x768x24' " + LP_BINARY +
                                " --seconds 1 --data-dir \"$(mktemp -d)\" " + args + " 2>&1";
    std::string out;
    FILE* p = popen(command.c_str(), "r");
    if (!p) return out;
    char buf[4096];
    while (fgets(buf, sizeof buf, p)) out += buf;
    pclose(p);
    return out;
}

TEST(RenderPathE2e, TheLogNamesThePathTakenAndEitherPathCanBeForced) {
    if (std::system("command -v xvfb-run >/dev/null 2>&1") != 0)
        GTEST_SKIP() << "xvfb-run is not installed";
    std::string software = windowedRun("LP_RENDERER=software", "");
    EXPECT_NE(software.find("renderer: software, into the window surface"), std::string::npos)
        << software;
    // Forced OpenGL stays on OpenGL even on a software rasteriser, and says what it is.
    std::string gl = windowedRun("LIBGL_ALWAYS_SOFTWARE=1", "--set video.renderer=gl");
    if (gl.find("renderer: software") != std::string::npos &&
        gl.find("no OpenGL renderer") != std::string::npos)
        GTEST_SKIP() << "no OpenGL under Xvfb here: " << gl;
    EXPECT_NE(gl.find("renderer: opengl"), std::string::npos) << gl;
    EXPECT_NE(gl.find(", a software rasteriser"), std::string::npos) << gl;
}

}  // namespace
