// The floor under the window's start-up figures: a bare SDL2 window with an OpenGL 3.3 core
// context and nothing of the game, timed the way the game's start-up is (from the moment the
// launcher calls exec to the first buffer swap) and with its peak resident memory taken from
// the kernel's accounting of the child. "clear" only clears the window; "triangle" also
// compiles one small shader program and draws one triangle, which brings in Mesa's shader
// compiler and LLVM's code generator as any real drawing does.
//
//   gl-floor clear|triangle [runs]   prints the median of `runs` children (default 5)
//   gl-floor --child clear|triangle  one run, timed from ROOFTOPS_EXEC_NS (the spawn's moment,
//                                    wall clock in nanoseconds) when set: prints first_swap_ms
//                                    and frame_ms
//
// Built by scripts/bench/floor-program; run by scripts/bench/floor.sh under Xvfb, and one child
// at a time by the start-up benchmark (bench/RunBenchmarks.cpp), paired with the game's starts.

#include <SDL.h>
#include <epoxy/gl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

extern char** environ;

namespace {

long long WallNanoseconds() {
    timespec now{};
    clock_gettime(CLOCK_REALTIME, &now);
    return static_cast<long long>(now.tv_sec) * 1'000'000'000 + now.tv_nsec;
}

GLuint CompileShader(GLenum kind, const char* text) {
    const GLuint shader = glCreateShader(kind);
    glShaderSource(shader, 1, &text, nullptr);
    glCompileShader(shader);
    return shader;
}

// The child: opens the window, draws 60 frames, prints the time of the first swap.
int RunChild(bool triangle) {
    const char* started = std::getenv("ROOFTOPS_EXEC_NS");
    const long long exec = started != nullptr ? std::atoll(started) : WallNanoseconds();
    if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0)
        return 1;
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    SDL_Window* window =
        SDL_CreateWindow("floor", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, 540, 960,
                         SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
    SDL_GLContext context = window != nullptr ? SDL_GL_CreateContext(window) : nullptr;
    if (context == nullptr)
        return 1;
    GLuint program = 0;
    if (triangle) {
        program = glCreateProgram();
        glAttachShader(program, CompileShader(GL_VERTEX_SHADER,
                                              "#version 330 core\n"
                                              "layout(location = 0) in vec2 aPosition;\n"
                                              "out vec2 vPosition;\n"
                                              "void main() {\n"
                                              "    vPosition = aPosition;\n"
                                              "    gl_Position = vec4(aPosition, 0.0, 1.0);\n"
                                              "}\n"));
        glAttachShader(program, CompileShader(GL_FRAGMENT_SHADER,
                                              "#version 330 core\n"
                                              "in vec2 vPosition;\n"
                                              "out vec4 color;\n"
                                              "void main() {\n"
                                              "    color = vec4(vPosition * 0.5 + 0.5, 0.3, 1.0);\n"
                                              "}\n"));
        glLinkProgram(program);
        GLuint vertexArray = 0;
        GLuint buffer = 0;
        const float corners[] = {-0.8f, -0.8f, 0.8f, -0.8f, 0.0f, 0.8f};
        glGenVertexArrays(1, &vertexArray);
        glBindVertexArray(vertexArray);
        glGenBuffers(1, &buffer);
        glBindBuffer(GL_ARRAY_BUFFER, buffer);
        glBufferData(GL_ARRAY_BUFFER, sizeof corners, corners, GL_STATIC_DRAW);
        glEnableVertexAttribArray(0);
        glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, 0, nullptr);
        glEnable(GL_DEPTH_TEST);
    }
    // Frames after the first few are timed too: the floor under a drawn frame (figure 5).
    SDL_GL_SetSwapInterval(0);
    double firstSwapMs = 0.0;
    std::int64_t steadyFrom = 0;
    constexpr int kFrames = 260;
    constexpr int kUntimed = 10;
    for (int frame = 0; frame < kFrames; ++frame) {
        if (frame == kUntimed)
            steadyFrom = WallNanoseconds();
        SDL_Event event;
        while (SDL_PollEvent(&event)) {
        }
        glClearColor(0.17f, 0.23f, 0.40f, 1.0f);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        if (triangle) {
            glUseProgram(program);
            glDrawArrays(GL_TRIANGLES, 0, 3);
        }
        SDL_GL_SwapWindow(window);
        if (frame == 0)
            firstSwapMs = static_cast<double>(WallNanoseconds() - exec) / 1e6;
    }
    const double frameMs =
        static_cast<double>(WallNanoseconds() - steadyFrom) / 1e6 / (kFrames - kUntimed);
    std::printf("first_swap_ms=%.1f frame_ms=%.3f\n", firstSwapMs, frameMs);
    SDL_GL_DeleteContext(context);
    SDL_DestroyWindow(window);
    SDL_Quit();
    return 0;
}

struct Run {
    double firstSwapMs = -1.0;
    double frameMs = -1.0;
    double peakMegabytes = 0.0;
};

// Spawns this program as a child, with the moment of the spawn in ROOFTOPS_EXEC_NS.
Run SpawnChild(const char* self, const char* mode) {
    Run run;
    int ends[2];
    if (pipe(ends) != 0)
        return run;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, ends[1], STDOUT_FILENO);
    posix_spawn_file_actions_addclose(&actions, ends[0]);
    std::vector<std::string> environment;
    for (char** entry = environ; *entry != nullptr; ++entry) {
        if (std::strncmp(*entry, "ROOFTOPS_EXEC_NS=", 17) != 0)
            environment.emplace_back(*entry);
    }
    environment.push_back("ROOFTOPS_EXEC_NS=" + std::to_string(WallNanoseconds()));
    std::vector<char*> envp;
    for (std::string& text : environment)
        envp.push_back(text.data());
    envp.push_back(nullptr);
    std::string program = self;
    std::string childFlag = "--child";
    std::string childMode = mode;
    char* argv[] = {program.data(), childFlag.data(), childMode.data(), nullptr};
    pid_t child = 0;
    const int spawned = posix_spawn(&child, self, &actions, nullptr, argv, envp.data());
    posix_spawn_file_actions_destroy(&actions);
    close(ends[1]);
    std::string out;
    char buffer[256];
    for (ssize_t got; spawned == 0 && (got = read(ends[0], buffer, sizeof buffer)) > 0;)
        out.append(buffer, static_cast<std::size_t>(got));
    close(ends[0]);
    int status = 0;
    rusage usage{};
    if (spawned == 0 && wait4(child, &status, 0, &usage) == child && WIFEXITED(status) &&
        WEXITSTATUS(status) == 0) {
        const std::size_t at = out.find("first_swap_ms=");
        if (at != std::string::npos)
            run.firstSwapMs = std::atof(out.c_str() + at + 14);
        const std::size_t frameAt = out.find("frame_ms=");
        if (frameAt != std::string::npos)
            run.frameMs = std::atof(out.c_str() + frameAt + 9);
        run.peakMegabytes = static_cast<double>(usage.ru_maxrss) / 1024.0;
    }
    return run;
}

double Median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values.empty() ? -1.0 : values[values.size() / 2];
}

}  // namespace

int main(int argc, char** argv) {
    if (argc >= 3 && std::strcmp(argv[1], "--child") == 0)
        return RunChild(std::strcmp(argv[2], "triangle") == 0);
    const char* mode = argc >= 2 ? argv[1] : "triangle";
    if (std::strcmp(mode, "clear") != 0 && std::strcmp(mode, "triangle") != 0) {
        std::fprintf(stderr, "usage: gl-floor clear|triangle [runs]\n");
        return 2;
    }
    const int runs = argc >= 3 ? std::max(1, std::atoi(argv[2])) : 5;
    std::vector<double> swaps;
    std::vector<double> peaks;
    std::vector<double> frames;
    for (int i = 0; i < runs; ++i) {
        const Run run = SpawnChild("/proc/self/exe", mode);
        if (run.firstSwapMs < 0.0) {
            std::fprintf(stderr, "gl-floor: the window could not be opened\n");
            return 1;
        }
        swaps.push_back(run.firstSwapMs);
        peaks.push_back(run.peakMegabytes);
        frames.push_back(run.frameMs);
    }
    std::printf(
        "gl-floor %s: first_swap_ms=%.1f peak_rss_mb=%.1f frame_ms=%.3f (540 x 960, median of "
        "%d)\n",
        mode, Median(swaps), Median(peaks), Median(frames), runs);
    return 0;
}
