#pragma once

#include <QCollator>
#include <QLocale>
#include <QStringView>

namespace quenby {

// Names in the order the file manager lists them: by the rules of the person's language,
// without regard to letter case, and with runs of digits compared as numbers ("Mac 2" before
// "Mac 10"). Names that differ only in case compare equal, so a stable sort keeps their order.
//
// Holds a collator, which is costly to make: keep one for a whole sort. Not to be shared
// between threads.
class FilesOrder
{
public:
    explicit FilesOrder(const QLocale &locale = QLocale());

    // Below zero when `a` comes first, zero when neither does, above zero otherwise.
    [[nodiscard]] int compare(QStringView a, QStringView b) const;
    [[nodiscard]] bool operator()(QStringView a, QStringView b) const { return compare(a, b) < 0; }

    // As `compare`, except that names it ties which still differ in letter case or character
    // width ("File" and "file", "a" and its full-width form) are then told apart by those, so
    // only names that read exactly alike tie. For listings that must not depend on the order
    // the names arrived in.
    [[nodiscard]] int standardCompare(QStringView a, QStringView b) const;

private:
    QCollator m_collator;
    // The same language and digit rule, with case and width counted; ICU makes it on first use.
    QCollator m_tieBreak;
};

} // namespace quenby
