/*
 * Counts how often the clients of an X server read the screen, by having the server's RECORD
 * extension report the matching requests. One connection controls the recording and a second
 * receives it; OnRecorded runs inside XRecordProcessReplies and tallies by the corner of the
 * rectangle read. The tally is local to CountScreenReads, so recording has to end before that
 * returns.
 */
#include "screen_reads.h"

#include <X11/Xlib.h>
#include <X11/Xproto.h>
#include <X11/extensions/record.h>
#include <poll.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <map>
#include <utility>

namespace bench {

namespace {

using Clock = std::chrono::steady_clock;

struct ReadCounter {
    int shmMajor = -1;
    std::map<std::pair<int, int>, long> bySource;  // (x, y) of the rectangle read -> requests
    long total = 0;
};

void OnRecorded(XPointer closure, XRecordInterceptData* data) {
    auto* counter = reinterpret_cast<ReadCounter*>(closure);
    if (data->category == XRecordFromClient && data->data != nullptr && data->data_len >= 4) {
        const unsigned char* req = data->data;
        // Puts the low byte first and keeps the sign: bytes FF FF give -1, not 65535.
        const auto get16 = [req](int at) { return int(int16_t(uint16_t(req[at] | (req[at + 1] << 8)))); };
        // GetImage: x and y at bytes 8 and 10; MIT-SHM GetImage (minor 4): the same offsets.
        if (req[0] == X_GetImage || (req[0] == counter->shmMajor && req[1] == 4)) {
            ++counter->total;
            ++counter->bySource[{get16(8), get16(10)}];
        }
    }
    // The library hands over ownership of each record, counted or not.
    XRecordFreeData(data);
}

}  // namespace

std::vector<double> CountScreenReads(const std::string& displayName, double seconds) {
    Display* control = XOpenDisplay(displayName.c_str());
    Display* data = XOpenDisplay(displayName.c_str());
    ReadCounter counter;
    int first = 0, error = 0;
    XQueryExtension(control, "MIT-SHM", &counter.shmMajor, &first, &error);
    XRecordRange* range = XRecordAllocRange();
    range->core_requests.first = X_GetImage;
    range->core_requests.last = X_GetImage;
    if (counter.shmMajor > 0) {
        range->ext_requests.ext_major.first = uint8_t(counter.shmMajor);
        range->ext_requests.ext_major.last = uint8_t(counter.shmMajor);
        range->ext_requests.ext_minor.first = 4;
        range->ext_requests.ext_minor.last = 4;
    }
    XRecordClientSpec clients = XRecordAllClients;
    XRecordContext context = XRecordCreateContext(control, 0, &clients, 1, &range, 1);
    XSync(control, False);
    XRecordEnableContextAsync(data, context, OnRecorded, reinterpret_cast<XPointer>(&counter));
    const auto start = Clock::now();
    while (Clock::now() - start < std::chrono::duration<double>(seconds)) {
        XRecordProcessReplies(data);
        pollfd p{ConnectionNumber(data), POLLIN, 0};
        // Wakes after 20 ms at the latest, so the end of the interval is noticed even when nothing
        // is read.
        poll(&p, 1, 20);
    }
    // Switched off from the control connection, as the other one is taken up by the recording; the
    // last call below collects what was still on its way.
    XRecordDisableContext(control, context);
    XSync(control, False);
    XRecordProcessReplies(data);
    XRecordFreeContext(control, context);
    XFree(range);
    XCloseDisplay(data);
    XCloseDisplay(control);
    std::vector<double> rates;
    for (const auto& [source, n] : counter.bySource) rates.push_back(double(n) / seconds);
    // Sorted from high to low and cut or padded to two: rates 5 and 30 become 30, 5, and a lone 30
    // becomes 30, 0.
    std::sort(rates.rbegin(), rates.rend());
    rates.resize(2, 0.0);
    return rates;
}

}  // namespace bench
