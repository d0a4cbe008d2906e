/*
 * Keeps the layout chosen for each library section, with a shared instance and a map of forced
 * layouts held in a function-local registry. Reads go through `layout`, where a forced entry comes
 * before the remembered one; `set` updates the memory, announces the change and then saves if
 * there is a store. `install` and `resetForTests` destroy the current shared instance, so a
 * reference from `shared` must not be kept across them.
 */
#include "Shell/Library/LibraryLayouts.h"

#include "Support/DefaultsStore.h"

#include <QPointer>

namespace quenby {

namespace {

struct LayoutsRegistry
{
    std::unique_ptr<LibraryLayouts> instance;
    QMap<LibraryViews::Section, LibraryViews::Layout> render;
};

LayoutsRegistry &layoutsRegistry()
{
    static LayoutsRegistry registry;
    return registry;
}

} // namespace

LibraryLayouts::LibraryLayouts(std::shared_ptr<DefaultsStore> defaults, QObject *parent)
    : QObject(parent)
    , m_defaults(std::move(defaults))
{
    // Read once; a stored map the reader does not take stays until the next write replaces it.
    if (m_defaults)
        m_memory = LibraryViews::Memory::load(*m_defaults);
}

LibraryLayouts::~LibraryLayouts() = default;

LibraryLayouts &LibraryLayouts::shared()
{
    LayoutsRegistry &registry = layoutsRegistry();
    if (!registry.instance)
        registry.instance = std::make_unique<LibraryLayouts>(nullptr);
    return *registry.instance;
}

void LibraryLayouts::install(std::shared_ptr<DefaultsStore> defaults)
{
    layoutsRegistry().instance = std::make_unique<LibraryLayouts>(std::move(defaults));
}

void LibraryLayouts::resetForTests()
{
    LayoutsRegistry &registry = layoutsRegistry();
    registry.instance.reset();
    registry.render.clear();
}

QMap<LibraryViews::Section, LibraryViews::Layout> &LibraryLayouts::render()
{
    return layoutsRegistry().render;
}

LibraryViews::Layout LibraryLayouts::layout(LibraryViews::Section section) const
{
    const QMap<LibraryViews::Section, LibraryViews::Layout> &forced = render();
    if (const auto found = forced.constFind(section); found != forced.cend())
        return *found;
    return m_memory.layout(section);
}

KitBinding<LibraryViews::Layout> LibraryLayouts::binding(LibraryViews::Section section)
{
    // A binding can outlive this object, for instance when `install` replaces the shared one; it
    // then reads as cards and drops its writes.
    QPointer<LibraryLayouts> self(this);
    return {
        [self, section] { return self ? self->layout(section) : LibraryViews::Layout::cards; },
        [self, section](const LibraryViews::Layout &layout) {
            if (self)
                self->set(layout, section);
        },
    };
}

void LibraryLayouts::set(LibraryViews::Layout layout, LibraryViews::Section section)
{
    // The memory changes before the signal, so a page that redraws in its handler reads the new
    // choice, unless a forced layout hides it.
    m_memory.set(layout, section);
    Q_EMIT changed(section);
    if (m_defaults)
        m_memory.save(*m_defaults);
}

} // namespace quenby
