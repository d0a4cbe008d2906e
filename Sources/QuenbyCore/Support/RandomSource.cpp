#include "RandomSource.h"

#include <sys/random.h>

#include <cerrno>

namespace quenby {

namespace {

class SystemRandom final : public RandomSource
{
public:
    std::optional<QByteArray> bytes(qsizetype count) override
    {
        if (count < 0)
            return std::nullopt;
        QByteArray buffer(count, Qt::Uninitialized);
        qsizetype filled = 0;
        while (filled < count) {
            // Blocks only until the kernel's pool is first seeded; a signal may cut a read
            // short, and large requests may come back in parts.
            const ssize_t got = getrandom(buffer.data() + filled, size_t(count - filled), 0);
            if (got < 0) {
                if (errno == EINTR)
                    continue;
                return std::nullopt;
            }
            filled += got;
        }
        return buffer;
    }
};

} // namespace

std::shared_ptr<RandomSource> RandomSource::system()
{
    static const std::shared_ptr<RandomSource> source = std::make_shared<SystemRandom>();
    return source;
}

} // namespace quenby
