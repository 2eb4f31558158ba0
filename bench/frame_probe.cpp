// What the user of a desktop program waits for, seen from outside as the X
// server sees it, so that any two programs are measured alike: launch to
// the first complete frame of the main window, and input to the frame that
// shows its result.
//
//   frame_probe [options] -- <program> [arguments...]
//
//   --limit <s>             give up after this long in all (120)
//   --quiet <ms>            how long the program must be idle to count as
//                           settled (600)
//   --shots <dir>           keep PNGs of the frames that decide each figure
//   --step "<input>"        input that is not timed; the program settles
//   --time <name> "<input>" input timed to the frame that shows its result
//
// Inputs, in pixels of the main window: "click X Y", "rclick X Y",
// "dclick X Y", "key NAME[+NAME...]" (Return, Escape, Tab, Down, Menu,
// ctrl, shift, a letter...) and "type TEXT".
//
// The main window is the program's own (its _NET_WM_PID), an ordinary
// top-level one (no splash, dialog or window that belongs to another), and
// the largest such when the program has settled. X Damage tells of every
// frame drawn in it; a screenshot of each is kept. The program has settled
// when it used under 3 % of a processor and waited on no disk for the quiet
// time, and the settled window is its picture then. A figure is the time to
// the first frame equal to the settled window (at most 0.2 % of its pixels
// differ, which a blinking text cursor stays under). Prints
//
//   mapped <ms>  first <ms>  frames <n>  size <w>x<h>  peak <KiB>
//   time <name> <ms>            (or "time <name> none": nothing changed)
//   peakend <KiB>
//
// one figure a line, peak being the program's peak memory when settled.
// Meant for a virtual display run by a window manager (scripts/bench.sh).
// With FRAME_PROBE_DEBUG set it tells on stderr how its clock stands
// against the server's, each window mapped and how far each frame is from
// the settled window.
#include <QImage>

#include <xcb/damage.h>
#include <xcb/shm.h>
#include <xcb/xcb.h>
#include <xcb/xtest.h>

#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <dirent.h>
#include <fcntl.h>
#include <map>
#include <memory>
#include <poll.h>
#include <string>
#include <sys/ipc.h>
#include <sys/shm.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;
Clock::time_point g_start;

double now() {
    return std::chrono::duration<double, std::milli>(Clock::now() - g_start).count();
}

[[noreturn]] void fail(const char* what) {
    std::fprintf(stderr, "frame_probe: %s\n", what);
    std::exit(2);
}

// A frame's pixels, run-length coded: a window is mostly runs of one colour,
// and a launch may draw hundreds of frames.
struct Picture {
    int width = 0, height = 0;
    std::vector<std::pair<uint32_t, uint32_t>> runs; // count, colour

    static Picture from(const uint32_t* pixels, int width, int height) {
        Picture p{width, height, {}};
        const size_t n = size_t(width) * size_t(height);
        for (size_t i = 0; i < n;) {
            const uint32_t colour = pixels[i] & 0xFFFFFF;
            size_t j = i + 1;
            while (j < n && (pixels[j] & 0xFFFFFF) == colour)
                ++j;
            p.runs.emplace_back(uint32_t(j - i), colour);
            i = j;
        }
        return p;
    }
    std::vector<uint32_t> pixels() const {
        std::vector<uint32_t> out;
        out.reserve(size_t(width) * size_t(height));
        for (const auto& [count, colour] : runs)
            out.insert(out.end(), count, colour);
        return out;
    }
    // How many pixels differ, all of them where the sizes do.
    size_t differ(const Picture& other) const {
        if (width != other.width || height != other.height) return size_t(-1);
        const std::vector<uint32_t> a = pixels(), b = other.pixels();
        size_t count = 0;
        for (size_t i = 0; i < a.size(); ++i)
            count += a[i] != b[i];
        return count;
    }
    // Whether at most 0.2 % of the pixels differ.
    bool sameAs(const Picture& other) const {
        return double(differ(other)) <= 0.002 * double(width) * double(height);
    }
    bool save(const std::string& path) const {
        std::vector<uint32_t> px = pixels();
        QImage image(reinterpret_cast<const uchar*>(px.data()), width, height, width * 4,
                     QImage::Format_RGB32);
        return image.save(QString::fromStdString(path));
    }
};

struct Frame {
    double at;
    Picture picture;
};

struct Candidate {
    bool mapped = false, qualifies = false;
    double mappedAt = -1;
    int width = 0, height = 0;
    xcb_damage_damage_t damage = 0;
    std::vector<Frame> frames;
};

// Processor time and disk waits of the program, all its threads together.
struct Load {
    uint64_t cpuNs = 0;
    bool diskWait = false;
};

Load sampleLoad(pid_t pid) {
    Load load;
    const std::string tasks = "/proc/" + std::to_string(pid) + "/task";
    DIR* dir = opendir(tasks.c_str());
    if (!dir) return load;
    while (dirent* entry = readdir(dir)) {
        if (entry->d_name[0] == '.') continue;
        const std::string base = tasks + "/" + entry->d_name;
        char text[512];
        if (FILE* f = std::fopen((base + "/schedstat").c_str(), "r")) {
            unsigned long long ns = 0;
            if (std::fscanf(f, "%llu", &ns) == 1) load.cpuNs += ns;
            std::fclose(f);
        }
        if (FILE* f = std::fopen((base + "/stat").c_str(), "r")) {
            const size_t n = std::fread(text, 1, sizeof text - 1, f);
            text[n] = 0;
            std::fclose(f);
            // The state follows the command name in parentheses.
            if (const char* close = std::strrchr(text, ')'); close && close[1] && close[2] == 'D')
                load.diskWait = true;
        }
    }
    closedir(dir);
    return load;
}

long statusKiB(pid_t pid, const char* field) {
    FILE* f = std::fopen(("/proc/" + std::to_string(pid) + "/status").c_str(), "r");
    if (!f) return -1;
    char line[256];
    long value = -1;
    const size_t len = std::strlen(field);
    while (std::fgets(line, sizeof line, f))
        if (std::strncmp(line, field, len) == 0 && line[len] == ':')
            value = std::atol(line + len + 1);
    std::fclose(f);
    return value;
}

class Probe {
public:
    Probe() {
        m_conn = xcb_connect(nullptr, nullptr);
        if (xcb_connection_has_error(m_conn)) fail("no display");
        m_root = xcb_setup_roots_iterator(xcb_get_setup(m_conn)).data->root;
        const xcb_query_extension_reply_t* damage = xcb_get_extension_data(m_conn, &xcb_damage_id);
        if (!damage || !damage->present) fail("no Damage extension");
        m_damageEvent = damage->first_event + XCB_DAMAGE_NOTIFY;
        free(xcb_damage_query_version_reply(m_conn, xcb_damage_query_version(m_conn, 1, 1),
                                            nullptr));
        const xcb_query_extension_reply_t* test = xcb_get_extension_data(m_conn, &xcb_test_id);
        if (!test || !test->present) fail("no XTEST extension");
        const xcb_query_extension_reply_t* shm = xcb_get_extension_data(m_conn, &xcb_shm_id);
        if (!shm || !shm->present) fail("no MIT-SHM extension");
        m_shmId = shmget(IPC_PRIVATE, kShmBytes, IPC_CREAT | 0600);
        if (m_shmId < 0) fail("no shared memory");
        m_shmAddr = static_cast<uint32_t*>(shmat(m_shmId, nullptr, 0));
        m_shmSeg = xcb_generate_id(m_conn);
        xcb_shm_attach(m_conn, m_shmSeg, uint32_t(m_shmId), 0);
        calibrate();
        m_pidAtom = atom("_NET_WM_PID");
        m_typeAtom = atom("_NET_WM_WINDOW_TYPE");
        m_normalAtom = atom("_NET_WM_WINDOW_TYPE_NORMAL");
        const uint32_t mask = XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
        xcb_change_window_attributes(m_conn, m_root, XCB_CW_EVENT_MASK, &mask);
        free(xcb_get_input_focus_reply(m_conn, xcb_get_input_focus(m_conn), nullptr));
        readKeyboard();
    }
    ~Probe() {
        xcb_shm_detach(m_conn, m_shmSeg);
        xcb_disconnect(m_conn);
        shmdt(m_shmAddr);
        shmctl(m_shmId, IPC_RMID, nullptr);
    }

    void launch(char** argv) {
        g_start = Clock::now();
        m_pid = fork();
        if (m_pid == 0) {
            // What the program says is none of the measurement's business.
            const int quiet = open("/dev/null", O_WRONLY);
            dup2(quiet, STDOUT_FILENO);
            dup2(quiet, STDERR_FILENO);
            execvp(argv[0], argv);
            _exit(127);
        }
    }

    void end() {
        if (m_pid <= 0) return;
        kill(m_pid, SIGTERM);
        for (int i = 0; i < 100 && waitpid(m_pid, nullptr, WNOHANG) == 0; ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        kill(m_pid, SIGKILL);
        waitpid(m_pid, nullptr, 0);
        m_pid = 0;
    }

    pid_t pid() const { return m_pid; }

    // Pumps events and keeps every frame of the program's windows until the
    // program has settled with a main window, one that drew since `since`
    // unless that is negative. Returns the main window, or none when the
    // limit came first, the program ended, or it drew nothing for `giveUp`
    // ms on end while idle.
    Candidate* settle(double since, double limit, double quietMs, double giveUp = 1e12) {
        std::deque<std::pair<double, Load>> samples;
        double nextSample = 0, idleSince = -1;
        while (now() < limit) {
            pollfd fd{xcb_get_file_descriptor(m_conn), POLLIN, 0};
            poll(&fd, 1, 5);
            pump();
            if (xcb_connection_has_error(m_conn)) fail("display lost");
            if (waitpid(m_pid, nullptr, WNOHANG) == m_pid) {
                m_pid = 0;
                return nullptr;
            }
            const double t = now();
            if (t < nextSample) continue;
            nextSample = t + 20;
            samples.emplace_back(t, sampleLoad(m_pid));
            while (samples.size() > 1 && samples[1].first <= t - quietMs)
                samples.pop_front();
            if (samples.front().first > t - quietMs) continue;
            bool waited = false;
            for (const auto& s : samples)
                waited |= s.second.diskWait;
            const double busyNs =
                double(samples.back().second.cpuNs - samples.front().second.cpuNs);
            const bool idle = !waited && busyNs < 0.03 * (t - samples.front().first) * 1e6;
            if (!idle) {
                idleSince = -1;
                continue;
            }
            if (idleSince < 0) idleSince = t;
            if (std::getenv("FRAME_PROBE_DEBUG"))
                std::fprintf(stderr, "idle at %.1f main %p frames %zu\n", t, (void*)mainWindow(),
                             mainWindow() ? mainWindow()->frames.size() : 0);
            Candidate* main = mainWindow();
            const bool drew =
                main && (since < 0 || (!main->frames.empty() && main->frames.back().at >= since));
            if (drew) return main;
            if (t - idleSince > giveUp) return nullptr;
        }
        return nullptr;
    }

    // The window as it shows now.
    Picture picture(Candidate& c, xcb_window_t window) {
        xcb_flush(m_conn);
        return grab(window, c.width, c.height);
    }

    xcb_window_t windowOf(const Candidate* c) const {
        for (const auto& [w, cand] : m_candidates)
            if (cand.get() == c) return w;
        return 0;
    }

    void forgetFrames() {
        for (auto& [w, c] : m_candidates)
            c->frames.clear();
    }

    bool input(const std::string& spec, xcb_window_t window, double limit, double* startedAt) {
        char verb[16] = {};
        int x = 0, y = 0, used = 0;
        if (std::sscanf(spec.c_str(), "%15s %n", verb, &used) != 1) return false;
        const std::string rest = spec.substr(size_t(used));
        const std::string v = verb;
        if (v == "click" || v == "rclick" || v == "dclick") {
            if (std::sscanf(rest.c_str(), "%d %d", &x, &y) != 2) return false;
            auto* at = xcb_translate_coordinates_reply(
                m_conn, xcb_translate_coordinates(m_conn, window, m_root, int16_t(x), int16_t(y)),
                nullptr);
            if (!at) return false;
            fake(XCB_MOTION_NOTIFY, 0, at->dst_x, at->dst_y);
            free(at);
            // The pointer is there before the click, as a hand puts it.
            xcb_flush(m_conn);
            settle(-1, std::min(limit, now() + 3000), 150);
            const uint8_t button = v == "rclick" ? 3 : 1;
            *startedAt = now();
            for (int i = 0; i < (v == "dclick" ? 2 : 1); ++i) {
                fake(XCB_BUTTON_PRESS, button);
                fake(XCB_BUTTON_RELEASE, button);
            }
        } else if (v == "key") {
            std::vector<xcb_keycode_t> codes;
            size_t from = 0;
            while (from <= rest.size()) {
                const size_t plus = rest.find('+', from);
                const std::string name =
                    rest.substr(from, plus == std::string::npos ? std::string::npos : plus - from);
                const xcb_keycode_t code = keycode(name);
                if (!code) return false;
                codes.push_back(code);
                if (plus == std::string::npos) break;
                from = plus + 1;
            }
            *startedAt = now();
            for (xcb_keycode_t code : codes)
                fake(XCB_KEY_PRESS, code);
            for (auto it = codes.rbegin(); it != codes.rend(); ++it)
                fake(XCB_KEY_RELEASE, *it);
        } else if (v == "type") {
            *startedAt = now();
            for (char ch : rest) {
                const xcb_keycode_t code = keycode(std::string(1, ch));
                if (!code) return false;
                fake(XCB_KEY_PRESS, code);
                fake(XCB_KEY_RELEASE, code);
            }
        } else {
            return false;
        }
        xcb_flush(m_conn);
        return true;
    }

private:
    static constexpr size_t kShmBytes = size_t(4096) * 4096 * 4;

    xcb_atom_t atom(const char* name) {
        auto* reply = xcb_intern_atom_reply(
            m_conn, xcb_intern_atom(m_conn, 0, uint16_t(std::strlen(name)), name), nullptr);
        const xcb_atom_t a = reply ? reply->atom : 0;
        free(reply);
        return a;
    }

    // The server stamps every event with its own clock in milliseconds; a
    // frame's time is the stamp of its last drawing, whatever the probe was
    // doing then. Where that clock stands against ours: the stamp of a
    // property change against the moments around asking for it.
    void calibrate() {
        const xcb_window_t w = xcb_generate_id(m_conn);
        const uint32_t mask = XCB_EVENT_MASK_PROPERTY_CHANGE;
        xcb_create_window(m_conn, 0, w, m_root, 0, 0, 1, 1, 0, XCB_WINDOW_CLASS_INPUT_ONLY,
                          XCB_COPY_FROM_PARENT, XCB_CW_EVENT_MASK, &mask);
        double bestSpread = 1e9;
        for (int i = 0; i < 9; ++i) {
            const double before = steadyMs();
            xcb_change_property(m_conn, XCB_PROP_MODE_APPEND, w, XCB_ATOM_WM_NAME, XCB_ATOM_STRING,
                                8, 0, nullptr);
            xcb_flush(m_conn);
            while (xcb_generic_event_t* event = xcb_wait_for_event(m_conn)) {
                const bool stamped = (event->response_type & 0x7f) == XCB_PROPERTY_NOTIFY;
                const uint32_t stamp = reinterpret_cast<xcb_property_notify_event_t*>(event)->time;
                free(event);
                if (!stamped) continue;
                const double after = steadyMs();
                if (after - before < bestSpread) {
                    bestSpread = after - before;
                    m_stamp0 = stamp;
                    m_steady0 = (before + after) / 2;
                }
                break;
            }
        }
        xcb_destroy_window(m_conn, w);
        xcb_flush(m_conn);
        if (std::getenv("FRAME_PROBE_DEBUG"))
            std::fprintf(stderr, "server clock read within %.3f ms, off ours by %.1f ms\n",
                         bestSpread, m_steady0 - double(m_stamp0));
    }
    static double steadyMs() {
        return std::chrono::duration<double, std::milli>(Clock::now().time_since_epoch()).count();
    }
    // A server stamp as milliseconds since the launch.
    double serverTime(uint32_t stamp) const {
        const double steady = m_steady0 + double(int32_t(stamp - m_stamp0));
        return steady -
               std::chrono::duration<double, std::milli>(g_start.time_since_epoch()).count();
    }

    void fake(uint8_t type, uint8_t detail, int16_t x = 0, int16_t y = 0) {
        xcb_test_fake_input(m_conn, type, detail, XCB_CURRENT_TIME, m_root, x, y, 0);
    }

    void readKeyboard() {
        const xcb_setup_t* setup = xcb_get_setup(m_conn);
        m_minKeycode = setup->min_keycode;
        const uint8_t count = uint8_t(setup->max_keycode - setup->min_keycode + 1);
        auto* reply = xcb_get_keyboard_mapping_reply(
            m_conn, xcb_get_keyboard_mapping(m_conn, setup->min_keycode, count), nullptr);
        if (!reply) fail("no keyboard mapping");
        const xcb_keysym_t* syms = xcb_get_keyboard_mapping_keysyms(reply);
        const int per = reply->keysyms_per_keycode;
        for (int k = 0; k < count; ++k)
            for (int i = 0; i < per && i < 2; ++i)
                if (syms[k * per + i] && !m_keycodes.count(syms[k * per + i]) && i == 0)
                    m_keycodes[syms[k * per + i]] = xcb_keycode_t(m_minKeycode + k);
        free(reply);
    }

    xcb_keycode_t keycode(const std::string& name) {
        static const std::map<std::string, xcb_keysym_t> named = {
            {"Return", 0xff0d}, {"Escape", 0xff1b}, {"BackSpace", 0xff08}, {"Tab", 0xff09},
            {"Down", 0xff54},   {"Up", 0xff52},     {"Left", 0xff51},      {"Right", 0xff53},
            {"Menu", 0xff67},   {"F10", 0xffc7},    {"Delete", 0xffff},    {"space", 0x20},
            {"ctrl", 0xffe3},   {"shift", 0xffe1},  {"alt", 0xffe9},       {" ", 0x20},
        };
        xcb_keysym_t sym = 0;
        if (const auto it = named.find(name); it != named.end())
            sym = it->second;
        else if (name.size() == 1 && name[0] > 0x20 && name[0] < 0x7f)
            sym = xcb_keysym_t(std::tolower(static_cast<unsigned char>(name[0])));
        const auto it = m_keycodes.find(sym);
        return it == m_keycodes.end() ? 0 : it->second;
    }

    std::vector<uint32_t> property(xcb_window_t window, xcb_atom_t name, xcb_atom_t type) {
        auto* reply = xcb_get_property_reply(
            m_conn, xcb_get_property(m_conn, 0, window, name, type, 0, 64), nullptr);
        std::vector<uint32_t> out;
        if (reply && reply->format == 32) {
            const auto* v = static_cast<const uint32_t*>(xcb_get_property_value(reply));
            out.assign(v, v + xcb_get_property_value_length(reply) / 4);
        }
        free(reply);
        return out;
    }

    // An ordinary top-level window of the program: its process id, no
    // window type but a normal one, and no window it belongs to.
    bool qualifies(xcb_window_t window) {
        const auto pid = property(window, m_pidAtom, XCB_ATOM_CARDINAL);
        if (pid.empty() || pid_t(pid[0]) != m_pid) return false;
        const auto types = property(window, m_typeAtom, XCB_ATOM_ATOM);
        if (!types.empty() && types[0] != m_normalAtom) return false;
        return property(window, XCB_ATOM_WM_TRANSIENT_FOR, XCB_ATOM_WINDOW).empty();
    }

    Candidate* mainWindow() {
        Candidate* best = nullptr;
        for (auto& [w, c] : m_candidates)
            if (c->mapped && c->qualifies &&
                (!best || c->width * c->height > best->width * best->height))
                best = c.get();
        return best;
    }

    Picture grab(xcb_window_t window, int width, int height) {
        if (width <= 0 || height <= 0 || size_t(width) * size_t(height) * 4 > kShmBytes) return {};
        auto* reply = xcb_shm_get_image_reply(
            m_conn,
            xcb_shm_get_image(m_conn, window, 0, 0, uint16_t(width), uint16_t(height), ~0u,
                              XCB_IMAGE_FORMAT_Z_PIXMAP, m_shmSeg, 0),
            nullptr);
        if (!reply) return {};
        free(reply);
        return Picture::from(m_shmAddr, width, height);
    }

    void pump() {
        std::map<xcb_window_t, double> drawn; // the latest drawing's time
        while (xcb_generic_event_t* event = xcb_poll_for_event(m_conn)) {
            const uint8_t type = event->response_type & 0x7f;
            if (type == XCB_CREATE_NOTIFY) {
                auto* e = reinterpret_cast<xcb_create_notify_event_t*>(event);
                if (e->parent == m_root && !e->override_redirect &&
                    !m_candidates.count(e->window)) {
                    auto c = std::make_unique<Candidate>();
                    // Watched from its making, so that no frame is missed.
                    const uint32_t mask = XCB_EVENT_MASK_STRUCTURE_NOTIFY;
                    xcb_change_window_attributes(m_conn, e->window, XCB_CW_EVENT_MASK, &mask);
                    c->damage = xcb_generate_id(m_conn);
                    xcb_damage_create(m_conn, c->damage, e->window,
                                      XCB_DAMAGE_REPORT_LEVEL_RAW_RECTANGLES);
                    c->width = e->width;
                    c->height = e->height;
                    m_candidates[e->window] = std::move(c);
                }
            } else if (type == XCB_MAP_NOTIFY) {
                auto* e = reinterpret_cast<xcb_map_notify_event_t*>(event);
                if (auto it = m_candidates.find(e->window);
                    it != m_candidates.end() && e->event == e->window) {
                    it->second->mapped = true;
                    if (it->second->mappedAt < 0) it->second->mappedAt = now();
                    it->second->qualifies = qualifies(e->window);
                    if (std::getenv("FRAME_PROBE_DEBUG"))
                        std::fprintf(stderr, "map %x qualifies %d at %.1f\n", e->window,
                                     it->second->qualifies, now());
                    if (auto* g = xcb_get_geometry_reply(
                            m_conn, xcb_get_geometry(m_conn, e->window), nullptr)) {
                        it->second->width = g->width;
                        it->second->height = g->height;
                        free(g);
                    }
                }
            } else if (type == XCB_UNMAP_NOTIFY) {
                auto* e = reinterpret_cast<xcb_unmap_notify_event_t*>(event);
                if (auto it = m_candidates.find(e->window);
                    it != m_candidates.end() && e->event == e->window)
                    it->second->mapped = false;
            } else if (type == XCB_DESTROY_NOTIFY) {
                auto* e = reinterpret_cast<xcb_destroy_notify_event_t*>(event);
                if (auto it = m_candidates.find(e->window); it != m_candidates.end())
                    it->second->mapped = false;
            } else if (type == XCB_CONFIGURE_NOTIFY) {
                auto* e = reinterpret_cast<xcb_configure_notify_event_t*>(event);
                if (auto it = m_candidates.find(e->window);
                    it != m_candidates.end() && e->event == e->window) {
                    it->second->width = e->width;
                    it->second->height = e->height;
                }
            } else if (type == m_damageEvent) {
                auto* e = reinterpret_cast<xcb_damage_notify_event_t*>(event);
                if (m_candidates.count(e->drawable))
                    drawn[e->drawable] = std::max(drawn[e->drawable], serverTime(e->timestamp));
            }
            free(event);
        }
        // The watch on new windows and the damage taken reach the server now.
        xcb_flush(m_conn);
        // One screenshot for all the drawing that has come in, taken at once
        // (the server answers it after every drawing it reported).
        for (const auto& [w, at] : drawn) {
            Candidate& c = *m_candidates[w];
            if (c.mapped && c.qualifies) c.frames.push_back({at, grab(w, c.width, c.height)});
        }
    }

    xcb_connection_t* m_conn = nullptr;
    xcb_window_t m_root = 0;
    uint8_t m_damageEvent = 0;
    uint32_t m_stamp0 = 0;
    double m_steady0 = 0;
    int m_shmId = -1;
    uint32_t* m_shmAddr = nullptr;
    xcb_shm_seg_t m_shmSeg = 0;
    xcb_atom_t m_pidAtom = 0, m_typeAtom = 0, m_normalAtom = 0;
    xcb_keycode_t m_minKeycode = 0;
    std::map<xcb_keysym_t, xcb_keycode_t> m_keycodes;
    std::map<xcb_window_t, std::unique_ptr<Candidate>> m_candidates;
    pid_t m_pid = 0;
};

struct Step {
    std::string name; // empty: not timed
    std::string input;
};

// The first frame since `since` equal to the settled picture, and the one
// before it, or null.
const Frame* firstEqual(const Candidate& c, const Picture& settled, double since,
                        const Frame** before) {
    *before = nullptr;
    if (std::getenv("FRAME_PROBE_DEBUG"))
        for (const Frame& f : c.frames)
            std::fprintf(stderr, "frame at %.1f differs in %zu\n", f.at, f.picture.differ(settled));
    for (const Frame& f : c.frames) {
        if (f.at < since) continue;
        if (f.picture.sameAs(settled)) return &f;
        *before = &f;
    }
    return nullptr;
}

void keep(const std::string& dir, const std::string& name, const Picture& p) {
    if (!dir.empty() && p.width > 0) p.save(dir + "/" + name + ".png");
}

} // namespace

int main(int argc, char** argv) {
    double limitS = 120, quietMs = 600;
    std::string shots;
    std::vector<Step> steps;
    int i = 1;
    for (; i < argc && std::strcmp(argv[i], "--") != 0; ++i) {
        const std::string a = argv[i];
        if (a == "--limit" && i + 1 < argc)
            limitS = std::atof(argv[++i]);
        else if (a == "--quiet" && i + 1 < argc)
            quietMs = std::atof(argv[++i]);
        else if (a == "--shots" && i + 1 < argc)
            shots = argv[++i];
        else if (a == "--step" && i + 1 < argc)
            steps.push_back({"", argv[++i]});
        else if (a == "--time" && i + 2 < argc) {
            steps.push_back({argv[i + 1], argv[i + 2]});
            i += 2;
        } else {
            break;
        }
    }
    if (i + 1 >= argc || std::strcmp(argv[i], "--") != 0) {
        std::fputs("usage: frame_probe [--limit s] [--quiet ms] [--shots dir] [--step input] "
                   "[--time name input]... -- <program> [arguments...]\n",
                   stderr);
        return 2;
    }
    Probe probe;
    probe.launch(argv + i + 1);
    const double limit = limitS * 1000;
    Candidate* main = probe.settle(0, limit, quietMs);
    if (!main) {
        std::fputs("frame_probe: the program never settled with a window\n", stderr);
        probe.end();
        return 1;
    }
    xcb_window_t window = probe.windowOf(main);
    Picture settled = probe.picture(*main, window);
    const Frame* before = nullptr;
    const Frame* first = firstEqual(*main, settled, 0, &before);
    std::printf("mapped %.1f\n", main->mappedAt);
    std::printf("first %.1f\n", first ? first->at : -1.0);
    std::printf("frames %zu\n", main->frames.size());
    std::printf("size %dx%d\n", settled.width, settled.height);
    std::printf("peak %ld\n", statusKiB(probe.pid(), "VmHWM"));
    std::fflush(stdout);
    keep(shots, "launch-settled", settled);
    if (first) keep(shots, "launch-first", first->picture);
    if (before) keep(shots, "launch-before", before->picture);

    int status = first ? 0 : 1;
    int n = 0;
    for (const Step& step : steps) {
        ++n;
        probe.forgetFrames();
        double started = 0;
        if (!probe.input(step.input, window, limit, &started)) {
            std::fprintf(stderr, "frame_probe: cannot give \"%s\"\n", step.input.c_str());
            status = 1;
            break;
        }
        // A timed step's result must show; an untimed one may change nothing.
        Candidate* now = probe.settle(step.name.empty() ? -1 : started, limit, quietMs, 5000);
        if (!now) {
            if (step.name.empty()) continue;
            std::printf("time %s none\n", step.name.c_str());
            status = 1;
            break;
        }
        main = now;
        window = probe.windowOf(main);
        settled = probe.picture(*main, window);
        if (step.name.empty()) continue;
        first = firstEqual(*main, settled, started, &before);
        if (first)
            std::printf("time %s %.1f\n", step.name.c_str(), first->at - started);
        else
            std::printf("time %s none\n", step.name.c_str());
        std::fflush(stdout);
        const std::string tag = std::to_string(n) + "-" + step.name;
        keep(shots, tag + "-settled", settled);
        if (first) keep(shots, tag + "-first", first->picture);
        if (before) keep(shots, tag + "-before", before->picture);
    }
    if (!steps.empty()) std::printf("peakend %ld\n", statusKiB(probe.pid(), "VmHWM"));
    probe.end();
    return status;
}
