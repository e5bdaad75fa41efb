#include "files/standard_streams.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <iostream>

#ifndef _WIN32
#include <fcntl.h>
#include <unistd.h>
#endif

namespace tessivo {

void HoldClosedStandardStreams()
{
#ifndef _WIN32
    for (int fd = 0; fd <= 2; ++fd) {
        if (::fcntl(fd, F_GETFD) != -1 || errno != EBADF)
            continue;
        // Input is opened for writing and the outputs for reading: every use
        // in the stream's own direction fails, as on a closed stream.
        const int held = ::open("/dev/null", fd == 0 ? O_WRONLY : O_RDONLY);
        if (held >= 0 && held != fd) {
            ::dup2(held, fd);
            ::close(held);
        }
    }
#endif
}

std::optional<std::string> StandardOutputFailure()
{
    errno = 0;
    std::cout.flush();
    const bool streamFailed = !std::cout;
    const int flushed = std::fflush(stdout);
    const int reason = errno;
    if (flushed == 0 && !streamFailed && std::ferror(stdout) == 0)
        return std::nullopt;
    if (reason != 0)
        return std::string(std::strerror(reason));
    return std::string("the system refused the write");
}

} // namespace tessivo
