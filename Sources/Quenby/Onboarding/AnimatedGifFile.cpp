/*
 * Encodes frames with giflib into a file that AtomicWriter puts at its final name only on commit.
 * The constructor writes the screen header and the repeat count, each add appends one picture with
 * its own colour table, and finish closes the encoder and then commits. A failed write sets a
 * lasting flag: later frames are refused and finish gives false without committing. An object
 * destroyed before finish is never committed either.
 */
#include "Onboarding/AnimatedGifFile.h"

#include "Support/AtomicWriter.h"
#include "Support/PosixError.h"

#include <QHash>
#include <QImage>

#include <gif_lib.h>

#include <fcntl.h>
#include <unistd.h>

#include <array>
#include <optional>
#include <vector>

namespace quenby {

// The encoder and the writer hold separate descriptors of one open file. A null gif means the file
// never opened or has been finished; failed means it opened but a write went wrong.
struct AnimatedGifFile::File
{
    std::optional<AtomicWriter> output;
    GifFileType *gif = nullptr;
    bool failed = false;
};

namespace {

constexpr int gifColourCount = 256;

// Must follow the screen description and come before the first frame. The leader, blocks and
// trailer form one extension, so the chain stops at the first failure.
bool putGifLoopCount(GifFileType *gif, int loopCount)
{
    static constexpr std::array<GifByteType, 11> application { 'N', 'E', 'T', 'S', 'C', 'A', 'P', 'E', '2', '.', '0' };
    // The count is stored in 16 bits, low byte first: 300 becomes 44 and 1, since 1 * 256 + 44 =
    // 300. Higher bits are dropped, so counts must lie in 0 to 65535.
    const std::array<GifByteType, 3> loop { 1, GifByteType(loopCount & 0xff), GifByteType((loopCount >> 8) & 0xff) };
    return EGifPutExtensionLeader(gif, APPLICATION_EXT_FUNC_CODE) == GIF_OK
        && EGifPutExtensionBlock(gif, int(application.size()), application.data()) == GIF_OK
        && EGifPutExtensionBlock(gif, int(loop.size()), loop.data()) == GIF_OK
        && EGifPutExtensionTrailer(gif) == GIF_OK;
}

// A frame of at most 256 colours keeps them exactly; the quantizer would round every
// channel to five bits.
bool exactGifColours(const std::vector<GifByteType> &red, const std::vector<GifByteType> &green,
    const std::vector<GifByteType> &blue, std::vector<GifByteType> &indices,
    std::array<GifColorType, gifColourCount> &colours)
{
    // Colours are numbered in order of first appearance: pixels red, blue, red give indices 0, 1,
    // 0 and two table entries.
    QHash<quint32, GifByteType> seen;
    for (size_t at = 0; at < red.size(); ++at) {
        const quint32 key = (quint32(red[at]) << 16) | (quint32(green[at]) << 8) | quint32(blue[at]);
        auto found = seen.constFind(key);
        if (found == seen.cend()) {
            // Tested before the cast, so an index stays within 0 to 255. A 257th colour gives up
            // with indices and colours partly filled, which add then has the quantizer overwrite.
            if (seen.size() == gifColourCount)
                return false;
            const auto index = GifByteType(seen.size());
            colours[index] = { red[at], green[at], blue[at] };
            found = seen.insert(key, index);
        }
        indices[at] = *found;
    }
    return true;
}

} // namespace

AnimatedGifFile::AnimatedGifFile(const QString &path, QSize size, int loopCount)
    : m_file(std::make_unique<File>())
    , m_size(size)
{
    // Opened here rather than by the library, which would make the file readable by its
    // owner only (a picture is as readable as any other file the person writes) and would
    // write through a link planted at the name. The picture is made beside its name and takes
    // it only once whole.
    try {
        m_file->output.emplace(path, std::nullopt, AtomicWriter::LinkAtPath::refuse);
    } catch (const PosixError &) {
        return;
    }
    // The library closes the descriptor it is given; the writer keeps its own to commit.
    const int descriptor = ::fcntl(m_file->output->descriptor(), F_DUPFD_CLOEXEC, 0);
    if (descriptor < 0) {
        m_file->output.reset();
        return;
    }
    int error = 0;
    m_file->gif = EGifOpenFileHandle(descriptor, &error);
    if (m_file->gif == nullptr) {
        ::close(descriptor);
        m_file->output.reset();
        return;
    }
    // The version is written together with the screen description, so it has to be set first; the
    // extensions used here belong to the newer GIF89a. No global colour table is given, hence each
    // frame brings its own.
    EGifSetGifVersion(m_file->gif, true);
    if (EGifPutScreenDesc(m_file->gif, size.width(), size.height(), 8, 0, nullptr) != GIF_OK
        || !putGifLoopCount(m_file->gif, loopCount))
        m_file->failed = true;
}

AnimatedGifFile::~AnimatedGifFile()
{
    // After finish the pointer is null and there is nothing left to close. Otherwise closing
    // releases the encoder and its descriptor, without a commit.
    if (m_file->gif == nullptr)
        return;
    int error = 0;
    EGifCloseFile(m_file->gif, &error);
}

bool AnimatedGifFile::isOpen() const
{
    return m_file->gif != nullptr && !m_file->failed;
}

bool AnimatedGifFile::add(const QImage &frame, std::chrono::milliseconds delay)
{
    // A refused frame size does not set the failed flag, so the caller may go on with other
    // frames.
    if (!isOpen() || frame.size() != m_size)
        return false;
    const QImage rgb = frame.convertToFormat(QImage::Format_RGB888);
    const size_t pixels = size_t(m_size.width()) * size_t(m_size.height());
    std::vector<GifByteType> red(pixels), green(pixels), blue(pixels), indices(pixels);
    for (int y = 0; y < m_size.height(); ++y) {
        // Rows are fetched one by one because QImage pads them to four bytes: a row 5 pixels wide
        // uses 15 bytes but takes 16.
        const uchar *line = rgb.constScanLine(y);
        for (int x = 0; x < m_size.width(); ++x) {
            const size_t at = size_t(y) * size_t(m_size.width()) + size_t(x);
            red[at] = line[3 * x];
            green[at] = line[3 * x + 1];
            blue[at] = line[3 * x + 2];
        }
    }
    std::array<GifColorType, gifColourCount> colours {};
    if (!exactGifColours(red, green, blue, indices, colours)) {
        int mapSize = gifColourCount;
        if (GifQuantizeBuffer(unsigned(m_size.width()), unsigned(m_size.height()), &mapSize, red.data(), green.data(),
                blue.data(), indices.data(), colours.data())
            != GIF_OK) {
            m_file->failed = true;
            return false;
        }
    }

    GraphicsControlBlock control {};
    control.DisposalMode = DISPOSE_DO_NOT;
    control.UserInputFlag = false;
    // GIF keeps delays in hundredths of a second.
    control.DelayTime = int((delay.count() + 5) / 10);
    control.TransparentColor = NO_TRANSPARENT_COLOR;
    std::array<GifByteType, 4> controlBytes {};
    EGifGCBToExtension(&control, controlBytes.data());

    ColorMapObject *map = GifMakeMapObject(gifColourCount, colours.data());
    bool written = map != nullptr
        && EGifPutExtension(m_file->gif, GRAPHICS_EXT_FUNC_CODE, int(controlBytes.size()), controlBytes.data())
            == GIF_OK
        && EGifPutImageDesc(m_file->gif, 0, 0, m_size.width(), m_size.height(), false, map) == GIF_OK;
    for (int y = 0; written && y < m_size.height(); ++y)
        written
            = EGifPutLine(m_file->gif, indices.data() + size_t(y) * size_t(m_size.width()), m_size.width()) == GIF_OK;
    // The encoder keeps its own copy of the table, so this one is freed whether or not the writing
    // worked; a null map is accepted.
    GifFreeMapObject(map);
    // Part of the frame may already be in the file and cannot be taken back, so the whole
    // animation counts as failed.
    if (!written)
        m_file->failed = true;
    return written;
}

bool AnimatedGifFile::finish()
{
    if (m_file->gif == nullptr)
        return false;
    const bool complete = !m_file->failed;
    int error = 0;
    // Closing writes the end of the GIF, so it must come before the commit, and its result counts
    // as much as that of the frames. It runs after a failure too, to release the encoder.
    const bool closed = EGifCloseFile(m_file->gif, &error) == GIF_OK;
    m_file->gif = nullptr;
    if (!complete || !closed) {
        m_file->output.reset();
        return false;
    }
    try {
        m_file->output->commit();
    } catch (const PosixError &) {
        return false;
    }
    return true;
}

} // namespace quenby
