#pragma once

#include <QString>

#include <memory>

class QSoundEffect;

namespace quenby {

// The sound played when dictation starts recording: the application's own chime, loaded once
// and kept, so the moment recording begins costs only a play. When the file is missing or is
// not a readable sound there is no start sound, and playing it does nothing. Main thread only.
class DictationSounds final
{
public:
    // Where the application keeps its chime.
    static QString startResource();
    static constexpr float startVolume = 0.7f;

    // How far loading the start sound came; `none` when there is none to load.
    enum class Status { none, loading, ready, error };

    explicit DictationSounds(const QString &startPath = startResource());
    ~DictationSounds();
    DictationSounds(const DictationSounds &) = delete;
    DictationSounds &operator=(const DictationSounds &) = delete;

    [[nodiscard]] bool hasStart() const { return m_start != nullptr; }
    [[nodiscard]] Status startStatus() const;
    [[nodiscard]] float volume() const;

    // Stops a start sound that is still playing and plays it again from its beginning.
    void playStart();

private:
    std::unique_ptr<QSoundEffect> m_start;
};

} // namespace quenby
