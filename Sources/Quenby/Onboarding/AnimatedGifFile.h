#pragma once

#include <QSize>
#include <QString>

#include <chrono>
#include <memory>

class QImage;

namespace quenby {

// Writes an animated GIF frame by frame: each frame gets its own 256-colour table and its
// own delay, and the file says how often the animation repeats (0: for ever). The picture is
// made beside its name and takes the name only when finished, so no half-written picture is
// ever left there; a link standing at the name is refused, never written through.
class AnimatedGifFile
{
public:
    // Opens `path` for writing a `size` animation; `isOpen()` says whether it could.
    AnimatedGifFile(const QString &path, QSize size, int loopCount = 0);
    ~AnimatedGifFile();
    AnimatedGifFile(const AnimatedGifFile &) = delete;
    AnimatedGifFile &operator=(const AnimatedGifFile &) = delete;

    [[nodiscard]] bool isOpen() const;
    // Adds a frame of the animation's size, shown for `delay` (kept in hundredths of a
    // second). False when the frame has another size or cannot be written.
    bool add(const QImage &frame, std::chrono::milliseconds delay);
    // Ends the file; gives whether all of it was written.
    bool finish();

private:
    struct File;
    std::unique_ptr<File> m_file;
    QSize m_size;
};

} // namespace quenby
