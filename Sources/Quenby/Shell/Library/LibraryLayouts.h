#pragma once

#include "Library/LibraryViews.h"
#include "Shell/Kit/KitBinding.h"

#include <QMap>
#include <QObject>

#include <memory>

namespace quenby {

class DefaultsStore;

// The cards or list choice of each library section, shared by every library page. It reads
// the settings once, when made, and writes the whole map back on every switch (also when the
// choice did not change), so the person's other entries survive. Renders may force a layout
// per section through `render`; a forced layout wins over the remembered one. Main thread only.
class LibraryLayouts final : public QObject
{
    Q_OBJECT

public:
    // Without a store the choices last only as long as the object.
    explicit LibraryLayouts(std::shared_ptr<DefaultsStore> defaults, QObject *parent = nullptr);
    ~LibraryLayouts() override;

    // The process's one instance, over the store given to `install` (made on first use).
    [[nodiscard]] static LibraryLayouts &shared();
    // Makes the shared instance anew over `defaults`; the composition root calls it once at
    // start, before any page reads a layout.
    static void install(std::shared_ptr<DefaultsStore> defaults);
    // Drops the shared instance and empties `render`.
    static void resetForTests();

    // Forced layouts of the design renders; nothing in the application clears them.
    [[nodiscard]] static QMap<LibraryViews::Section, LibraryViews::Layout> &render();

    [[nodiscard]] LibraryViews::Layout layout(LibraryViews::Section section) const;
    // Reads `layout`; a write goes through `set`.
    [[nodiscard]] KitBinding<LibraryViews::Layout> binding(LibraryViews::Section section);
    void set(LibraryViews::Layout layout, LibraryViews::Section section);

    [[nodiscard]] const LibraryViews::Memory &memory() const { return m_memory; }
    // The store the choices are kept in, for pages that keep a layout of their own there;
    // none when nothing was installed.
    [[nodiscard]] const std::shared_ptr<DefaultsStore> &defaults() const { return m_defaults; }

Q_SIGNALS:
    // After every write, so pages showing the section draw it anew.
    void changed(quenby::LibraryViews::Section section);

private:
    std::shared_ptr<DefaultsStore> m_defaults;
    LibraryViews::Memory m_memory;
};

} // namespace quenby
