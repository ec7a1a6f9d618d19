/* The platform's debug channel. With TP_DEBUG in the environment the
 * platform reports on stderr, one line each, what it leaves out and the
 * calls that fail without saying why:
 *
 *   TP_DEBUG=1 (or "all")  every channel
 *   TP_DEBUG=fixme         an argument, flag or message the platform does
 *                          not support (the call goes on without it)
 *   TP_DEBUG=warn          a call that fails on a bad argument: a handle
 *                          that is no window, DC, object or menu, an index
 *                          out of range
 *   TP_DEBUG=fixme,warn    a list, separated by commas or blanks
 *
 * A line reads "tp:CHANNEL:FUNCTION: text". The variable is read once, at
 * the first report point reached; with it unset (or "0") nothing is
 * printed and each report point costs one test of a cached value. */
#ifndef TP_DEBUG_H
#define TP_DEBUG_H

#include <windef.h>

namespace tp {
TP_BEGIN_EXPORTS

enum DebugChannel : unsigned {
    kDebugFixme = 1u,
    kDebugWarn = 2u,
    kDebugAll = kDebugFixme | kDebugWarn,
};

/* The channels a TP_DEBUG value names (null or empty: none). */
unsigned DebugChannelsOf(const char* value);
/* The channels of this process's TP_DEBUG, read on the first call. */
unsigned DebugChannels();
/* Prints one report line on stderr. */
void DebugReport(DebugChannel channel, const char* function, const char* format, ...)
    __attribute__((format(printf, 3, 4)));

TP_END_EXPORTS
}  // namespace tp

#define TP_DEBUG_REPORT_(channel, ...)                                     \
    do {                                                                   \
        if (__builtin_expect((::tp::DebugChannels() & (channel)) != 0, 0)) \
            ::tp::DebugReport((channel), __func__, __VA_ARGS__);           \
    } while (0)

/* Something the platform leaves out: printf-style text. */
#define TP_FIXME(...) TP_DEBUG_REPORT_(::tp::kDebugFixme, __VA_ARGS__)
/* A call that fails on a bad argument: printf-style text. */
#define TP_WARN(...) TP_DEBUG_REPORT_(::tp::kDebugWarn, __VA_ARGS__)

#endif
