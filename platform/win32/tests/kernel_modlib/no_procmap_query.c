/* Preloaded into a test program: the kernel's PROCMAP_QUERY request on
 * /proc/self/maps fails as on a kernel without it (ENOTTY), so the memory
 * functions take their way through the file's text. Every other ioctl goes
 * through. The refusals are counted for the test to see. */
#define _GNU_SOURCE
#include <dlfcn.h>
#include <errno.h>
#include <stdarg.h>
#include <sys/ioctl.h>

__attribute__((visibility("default"))) int tp_test_procmap_refusals = 0;

__attribute__((visibility("default"))) int ioctl(int fd, unsigned long request, ...) {
    va_list ap;
    va_start(ap, request);
    void* arg = va_arg(ap, void*);
    va_end(ap);
    if (request == 0xC0686611ul) {  // _IOWR('f', 17, struct procmap_query)
        ++tp_test_procmap_refusals;
        errno = ENOTTY;
        return -1;
    }
    static int (*next)(int, unsigned long, ...);
    if (!next) next = (int (*)(int, unsigned long, ...))dlsym(RTLD_NEXT, "ioctl");
    return next(fd, request, arg);
}
