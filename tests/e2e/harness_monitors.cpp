// The harness's monitors: RandR 1.5 monitors laid over the one Xvfb screen. Xvfb has a single output,
// so only one of them can carry it; the others are monitors without an output, which clients list all
// the same. (The server keeps them for as long as it runs: it starts with -noreset, and the test's
// own connection stays open besides.)
#include "harness.h"

#include <X11/Xlib.h>
#include <X11/extensions/Xrandr.h>

#include <algorithm>
#include <memory>
#include <stdexcept>
#include <string>

namespace e2e {

void XServer::SetMonitors(const std::vector<Rect>& monitors) {
    for (const unsigned long name : monitorNames_) {
        if (name != 0) XRRDeleteMonitor(dpy_, root(), name);
    }
    monitorNames_.clear();
    std::unique_ptr<XRRScreenResources, decltype(&XRRFreeScreenResources)> resources(
        XRRGetScreenResources(dpy_, root()), &XRRFreeScreenResources);
    if (!resources || resources->noutput < 1) throw std::runtime_error("the X server has no RandR output");
    for (std::size_t i = 0; i < monitors.size(); ++i) {
        // The first monitor takes the output; the rest have none.
        const int outputs = i == 0 ? 1 : 0;
        std::unique_ptr<XRRMonitorInfo, decltype(&XRRFreeMonitors)> info(XRRAllocateMonitor(dpy_, outputs),
                                                                         &XRRFreeMonitors);
        // A monitor's name must differ from every output's ("screen" on Xvfb).
        const std::string name = "vemto-monitor-" + std::to_string(i);
        info->name = XInternAtom(dpy_, name.c_str(), False);
        info->primary = i == 0 ? True : False;
        info->automatic = False;
        info->x = monitors[i].x;
        info->y = monitors[i].y;
        info->width = monitors[i].width;
        info->height = monitors[i].height;
        // About 96 dots per inch.
        info->mwidth = monitors[i].width * 254 / 960;
        info->mheight = monitors[i].height * 254 / 960;
        if (outputs == 1) info->outputs[0] = resources->outputs[0];
        XRRSetMonitor(dpy_, root(), info.get());
        monitorNames_.push_back(info->name);
    }
    XSync(dpy_, False);
}

void XServer::RemoveMonitor(std::size_t index) {
    if (index >= monitorNames_.size() || monitorNames_[index] == 0) throw std::logic_error("no such monitor");
    XRRDeleteMonitor(dpy_, root(), monitorNames_[index]);
    monitorNames_[index] = 0;
    XSync(dpy_, False);
}

std::vector<Rect> XServer::Monitors() {
    int count = 0;
    XRRMonitorInfo* info = XRRGetMonitors(dpy_, root(), True, &count);
    std::vector<Rect> monitors;
    monitors.reserve(std::size_t(std::max(count, 0)));
    for (int i = 0; i < count; ++i) monitors.push_back(Rect{info[i].x, info[i].y, info[i].width, info[i].height});
    if (info != nullptr) XRRFreeMonitors(info);
    return monitors;
}

}  // namespace e2e
