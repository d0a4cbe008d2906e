// Draws the application's two icon pictures, "light.png" and "dark.png", into the folder it is
// given: the build runs it, and the application carries what it wrote among its resources.
// It stands on Qt Gui alone and draws into images, so it needs no display and no application
// object.

#include "Design/LarkwellMark.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QString>

#include <cstdio>
#include <utility>

namespace {

bool writeAppIconPicture(const QDir &folder, const char *name, quenby::Appearance appearance)
{
    const QString path = folder.filePath(QString::fromLatin1(name));
    const QString part = path + QStringLiteral(".part");
    const QImage picture = quenby::LarkwellBrand::appIconPicture(appearance, quenby::LarkwellBrand::appIconPixels);
    // Written whole or not at all: a build stopped midway leaves no half picture to carry.
    if (picture.isNull() || !picture.save(part, "PNG")) {
        QFile::remove(part);
        return false;
    }
    QFile::remove(path);
    return QFile::rename(part, path);
}

} // namespace

int main(int argc, char **argv)
{
    if (argc != 2) {
        std::fputs("usage: larkwell-app-icon FOLDER\n", stderr);
        return 2;
    }
    const QDir folder(QString::fromLocal8Bit(argv[1]));
    if (!folder.mkpath(QStringLiteral("."))) {
        std::fprintf(stderr, "larkwell-app-icon: cannot make %s\n", argv[1]);
        return 1;
    }
    for (const auto &[name, appearance] :
        { std::pair { "light.png", quenby::Appearance::light }, std::pair { "dark.png", quenby::Appearance::dark } }) {
        if (!writeAppIconPicture(folder, name, appearance)) {
            std::fprintf(stderr, "larkwell-app-icon: cannot write %s in %s\n", name, argv[1]);
            return 1;
        }
    }
    return 0;
}
