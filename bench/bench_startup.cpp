// Start-up of the game against a bare Qt window on the same X server: the
// time from starting the process until its window is mapped (the game maps
// its window once the first puzzle is dealt and its picture decoded), and
// the peak memory of the process, in interleaved runs.
//
//     DISPLAY=:N bench_startup GAME_PROGRAM BARE_PROGRAM PACK_FOLDER [runs=14]
//
// BARE_PROGRAM may carry one argument after a colon ("bare_window:tekst").
// Run on an X server with no window manager (Xvfb), so that the programs'
// own windows are the ones mapped on the root window.
#include <xcb/xcb.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <fcntl.h>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

extern char **environ;

namespace {

struct Run
{
    double ms = -1;
    double peakMb = 0;
};

Run startOnce(xcb_connection_t *x, const std::string &command, const std::string &folder)
{
    const auto colon = command.find(':');
    const std::string program = command.substr(0, colon);
    std::string argument = colon == std::string::npos ? std::string() : command.substr(colon + 1);
    Run run;
    const auto t0 = std::chrono::steady_clock::now();
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    if (!folder.empty() && chdir(folder.c_str()) != 0)
        return run;
    pid_t pid = 0;
    char *argv[] = {const_cast<char *>(program.c_str()), argument.empty() ? nullptr : argument.data(), nullptr};
    if (posix_spawn(&pid, program.c_str(), &actions, nullptr, argv, environ) != 0)
        return run;
    posix_spawn_file_actions_destroy(&actions);

    // The first window of its own that the program maps.
    while (xcb_generic_event_t *event = xcb_wait_for_event(x)) {
        const bool mapped = (event->response_type & 0x7f) == XCB_MAP_NOTIFY
            && !reinterpret_cast<xcb_map_notify_event_t *>(event)->override_redirect;
        free(event);
        if (mapped) {
            run.ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
            break;
        }
    }
    kill(pid, SIGTERM);
    int status = 0;
    rusage usage{};
    wait4(pid, &status, 0, &usage);
    run.peakMb = usage.ru_maxrss / 1024.0;
    return run;
}

double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v.size() % 2 ? v[v.size() / 2] : (v[v.size() / 2 - 1] + v[v.size() / 2]) / 2;
}

} // namespace

int main(int argc, char *argv[])
{
    if (argc < 4) {
        std::fprintf(stderr, "usage: %s GAME_PROGRAM BARE_PROGRAM PACK_FOLDER [runs=14]\n", argv[0]);
        return 2;
    }
    // Every start enters the pack's folder: names relative to where the
    // bench was started would be looked up from inside it.
    const auto absolute = [](const std::string &name) {
        char *full = realpath(name.c_str(), nullptr);
        const std::string result = full ? full : name;
        free(full);
        return result;
    };
    const auto program = [&](const std::string &command) {
        const auto colon = command.find(':');
        return colon == std::string::npos ? absolute(command)
                                          : absolute(command.substr(0, colon)) + command.substr(colon);
    };
    const std::string game = program(argv[1]), bare = program(argv[2]), pack = absolute(argv[3]);
    const int runs = argc > 4 ? std::atoi(argv[4]) : 14;
    xcb_connection_t *x = xcb_connect(nullptr, nullptr);
    if (xcb_connection_has_error(x)) {
        std::fprintf(stderr, "no X server (DISPLAY)\n");
        return 1;
    }
    const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(x)).data->root;
    const uint32_t mask = XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
    xcb_change_window_attributes(x, root, XCB_CW_EVENT_MASK, &mask);
    xcb_flush(x);

    std::vector<double> gameMs, bareMs, gameMb, bareMb;
    startOnce(x, bare, pack);  // warm the caches for both
    startOnce(x, game, pack);
    for (int i = 0; i < runs; ++i) {
        const Run b = startOnce(x, bare, pack);
        const Run g = startOnce(x, game, pack);
        if (b.ms < 0 || g.ms < 0) {
            std::fprintf(stderr, "a program did not show its window\n");
            return 1;
        }
        bareMs.push_back(b.ms);
        gameMs.push_back(g.ms);
        bareMb.push_back(b.peakMb);
        gameMb.push_back(g.peakMb);
    }
    std::printf("start to window, median of %d interleaved runs\n", runs);
    std::printf("  bare Qt window : %7.1f ms  peak %5.1f MB\n", median(bareMs), median(bareMb));
    std::printf("  game           : %7.1f ms  peak %5.1f MB\n", median(gameMs), median(gameMb));
    std::printf("  ratio          : %7.2f     %5.2f\n", median(gameMs) / median(bareMs),
                median(gameMb) / median(bareMb));
    xcb_disconnect(x);
    return 0;
}
