// A native Wayland client for the tests: one fullscreen window whose every pixel tells its own place
// on the surface, so a test knows what any patch of it must look like:
//   red = x mod 256, green = y mod 256, blue = 16 * (x / 256) + y / 256.
// Prints "shown <width> <height>" once its picture is committed, then runs until it is ended.
#include <sys/mman.h>
#include <unistd.h>
#include <wayland-client.h>

#include <cstdint>
#include <cstdio>
#include <cstring>

#include "xdg-shell-client-protocol.h"

namespace {

constexpr int kDefaultWidth = 1024;
constexpr int kDefaultHeight = 768;
constexpr int kBytesPerPixel = 4;

// One instance lives on main's stack and is passed as the data pointer of the listeners, so the
// callbacks share it. A width or height of 0 means no size has been settled yet.
struct Client {
    wl_compositor* compositor = nullptr;
    wl_shm* shm = nullptr;
    xdg_wm_base* wm = nullptr;
    wl_surface* surface = nullptr;
    xdg_surface* shell = nullptr;
    xdg_toplevel* toplevel = nullptr;
    wl_buffer* buffer = nullptr;
    int width = 0;
    int height = 0;
    bool shown = false;
};

uint32_t PixelAt(int x, int y) {
    const auto r = uint32_t(x) & 0xFFu;
    const auto g = uint32_t(y) & 0xFFu;
    // The high parts share one byte: x / 256 in the upper four bits, y / 256 in the lower four.
    // For (700, 300) that is 2 << 4 | 1 = 33, with red 188 and green 44, giving 0xBC2C21. The
    // places stay distinct while both coordinates are below 4096.
    const auto b = ((uint32_t(x) >> 8) << 4 | (uint32_t(y) >> 8)) & 0xFFu;
    return r << 16 | g << 8 | b;
}

// Paints the whole surface into shared memory and wraps it in a buffer that the caller must
// destroy. Returns null when the memory cannot be made or mapped.
wl_buffer* Draw(Client& c) {
    const int stride = c.width * kBytesPerPixel;
    const std::size_t size = std::size_t(stride) * std::size_t(c.height);
    const int fd = memfd_create("known-pixels", MFD_CLOEXEC);
    // A new memfd is empty; without the resize, writing through the mapping would raise SIGBUS.
    if (fd < 0 || ftruncate(fd, off_t(size)) != 0) return nullptr;
    void* memory = mmap(nullptr, size, PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
    if (memory == MAP_FAILED) return nullptr;
    auto* pixels = static_cast<uint32_t*>(memory);
    for (int y = 0; y < c.height; ++y)
        for (int x = 0; x < c.width; ++x)
            pixels[std::size_t(y) * std::size_t(c.width) + std::size_t(x)] = PixelAt(x, y);
    // The mapping is shared, so the pixels stay in the memfd after unmapping.
    munmap(memory, size);
    wl_shm_pool* pool = wl_shm_create_pool(c.shm, fd, int32_t(size));
    wl_buffer* buffer = wl_shm_pool_create_buffer(pool, 0, c.width, c.height, stride, WL_SHM_FORMAT_XRGB8888);
    // The buffer keeps the pool's memory alive, and libwayland duplicates the descriptor when it
    // queues the request, so both can go here.
    wl_shm_pool_destroy(pool);
    close(fd);
    return buffer;
}

void Ping(void*, xdg_wm_base* wm, uint32_t serial) { xdg_wm_base_pong(wm, serial); }
const xdg_wm_base_listener kWmListener = {Ping};

// Called once per advertised global while main waits in its roundtrip. An interface that is not
// offered leaves its pointer null, which main checks.
void Global(void* data, wl_registry* registry, uint32_t name, const char* interface, uint32_t) {
    auto& c = *static_cast<Client*>(data);
    if (std::strcmp(interface, wl_compositor_interface.name) == 0)
        c.compositor = static_cast<wl_compositor*>(wl_registry_bind(registry, name, &wl_compositor_interface, 1));
    else if (std::strcmp(interface, wl_shm_interface.name) == 0)
        c.shm = static_cast<wl_shm*>(wl_registry_bind(registry, name, &wl_shm_interface, 1));
    else if (std::strcmp(interface, xdg_wm_base_interface.name) == 0)
        c.wm = static_cast<xdg_wm_base*>(wl_registry_bind(registry, name, &xdg_wm_base_interface, 1));
}
void GlobalRemove(void*, wl_registry*, uint32_t) {}
const wl_registry_listener kRegistryListener = {Global, GlobalRemove};

void ToplevelConfigure(void* data, xdg_toplevel*, int32_t width, int32_t height, wl_array*) {
    auto& c = *static_cast<Client*>(data);
    // Zero means the compositor leaves the size to the client, so the earlier size stays.
    if (width > 0 && height > 0) {
        c.width = width;
        c.height = height;
    }
}
void ToplevelClose(void*, xdg_toplevel*) {}
// Newer protocol versions add events at the end; version 1 of the interface sends neither.
const xdg_toplevel_listener kToplevelListener = [] {
    xdg_toplevel_listener listener{};
    listener.configure = ToplevelConfigure;
    listener.close = ToplevelClose;
    return listener;
}();

// Ends a configure sequence: any new size has already arrived through ToplevelConfigure. The
// serial is acknowledged before the commit that answers it, and each later configure redraws the
// picture.
void ShellConfigure(void* data, xdg_surface* shell, uint32_t serial) {
    auto& c = *static_cast<Client*>(data);
    xdg_surface_ack_configure(shell, serial);
    if (c.width <= 0 || c.height <= 0) {
        c.width = kDefaultWidth;
        c.height = kDefaultHeight;
    }
    if (c.buffer != nullptr) wl_buffer_destroy(c.buffer);
    c.buffer = Draw(c);
    if (c.buffer == nullptr) return;
    wl_surface_attach(c.surface, c.buffer, 0, 0);
    wl_surface_damage(c.surface, 0, 0, c.width, c.height);
    wl_surface_commit(c.surface);
    std::printf("shown %d %d\n", c.width, c.height);
    // Stdout sent to a file is fully buffered, and the event loop keeps running, so without the
    // flush a waiting test would not see the line.
    std::fflush(stdout);
    c.shown = true;
}
const xdg_surface_listener kShellListener = {ShellConfigure};

}  // namespace

int main() {
    wl_display* display = wl_display_connect(nullptr);
    if (display == nullptr) {
        std::fprintf(stderr, "known_pixels_client: no Wayland display\n");
        return 1;
    }
    Client c;
    wl_registry* registry = wl_display_get_registry(display);
    wl_registry_add_listener(registry, &kRegistryListener, &c);
    wl_display_roundtrip(display);
    if (c.compositor == nullptr || c.shm == nullptr || c.wm == nullptr) {
        std::fprintf(stderr, "known_pixels_client: the compositor lacks wl_shm or xdg_wm_base\n");
        return 1;
    }
    xdg_wm_base_add_listener(c.wm, &kWmListener, &c);
    c.surface = wl_compositor_create_surface(c.compositor);
    c.shell = xdg_wm_base_get_xdg_surface(c.wm, c.surface);
    xdg_surface_add_listener(c.shell, &kShellListener, &c);
    c.toplevel = xdg_surface_get_toplevel(c.shell);
    xdg_toplevel_add_listener(c.toplevel, &kToplevelListener, &c);
    xdg_toplevel_set_title(c.toplevel, "known pixels");
    xdg_toplevel_set_fullscreen(c.toplevel, nullptr);
    // This commit carries no buffer on purpose: xdg-shell requires it to obtain the first
    // configure, and a buffer may be attached only after that. ShellConfigure then draws from
    // within the dispatch loop.
    wl_surface_commit(c.surface);
    while (wl_display_dispatch(display) != -1) {
    }
    return 0;
}
