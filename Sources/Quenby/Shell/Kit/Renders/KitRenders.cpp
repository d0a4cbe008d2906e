#include "Shell/Kit/Renders/KitRenders.h"

#include "Design/ScopedAppearance.h"
#include "Shell/Kit/KitGallery.h"
#include "Shell/Kit/KitMotion.h"
#include "Shell/Renders/LaunchRender.h"

#include <cstdio>
#include <unistd.h>

using namespace Qt::Literals::StringLiterals;

namespace quenby::KitRenders {

QString unknownSceneLine(const QString &name)
{
    return u"No kit render named "_s + name
        + u"; the kit has one: kit (docs/design/2026-10-14-launch/renders/kit.tsv)"_s;
}

bool render(const QStringList &arguments)
{
    const std::optional<LaunchRender::Request> request = LaunchRender::request(arguments, lane.toString());
    if (!request)
        return false;
    if (!request->state.isEmpty()) {
        std::fputs(QString(unknownSceneLine(request->name()) + u'\n').toUtf8().constData(), stderr);
        std::fflush(stderr);
        // Nothing was drawn, so nothing needs tearing down.
        ::_exit(2);
    }
    // Pieces that choose their colours or start their motion as they are made are made in
    // the look they are drawn in, and still.
    const ScopedAppearance appearance(request->dark ? Appearance::dark : Appearance::light);
    const KitMotion::Pin still(false);
    KitGallery gallery;
    // The page is as tall as its sections make it: the full-window size of other lanes does
    // not apply.
    return LaunchRender::write(gallery, *request, std::nullopt, std::chrono::milliseconds(600));
}

} // namespace quenby::KitRenders
