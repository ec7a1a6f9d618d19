// The debug channel (tp/debug.h).
#include <tp/debug.h>

#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace tp {

unsigned DebugChannelsOf(const char* value) {
    if (!value) return 0;
    unsigned channels = 0;
    const char* p = value;
    while (*p) {
        while (*p == ',' || *p == ' ' || *p == '\t') ++p;
        const char* b = p;
        while (*p && *p != ',' && *p != ' ' && *p != '\t') ++p;
        const std::string word(b, static_cast<size_t>(p - b));
        if (word == "1" || word == "all") channels |= kDebugAll;
        else if (word == "fixme") channels |= kDebugFixme;
        else if (word == "warn") channels |= kDebugWarn;
    }
    return channels;
}

unsigned DebugChannels() {
    static const unsigned channels = DebugChannelsOf(std::getenv("TP_DEBUG"));
    return channels;
}

void DebugReport(DebugChannel channel, const char* function, const char* format, ...) {
    char text[512];
    va_list ap;
    va_start(ap, format);
    std::vsnprintf(text, sizeof text, format, ap);
    va_end(ap);
    // One write per line, so reports of several threads do not mix.
    std::fprintf(stderr, "tp:%s:%s: %s\n", channel == kDebugFixme ? "fixme" : "warn", function ? function : "?", text);
}

}  // namespace tp
