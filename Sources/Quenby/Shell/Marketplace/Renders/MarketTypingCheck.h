#pragma once

#include <QString>

class QLineEdit;
class QWidget;

namespace quenby {

// "--check-market-typing FILE": types into the search fields of the Connections and Skills
// pages while the catalog answers slowly, and checks that every key lands, that Connections
// searches the whole text last, that Skills' search has its results and asks their about lines,
// and that its busy mark stops once the results are in though the lines are still being read.
// The pages show in an invisible window over sample catalogs behind recording fakes; nothing
// reaches the platform.
namespace MarketTypingCheck {

// The first visible, enabled, editable one-line field under `root`, depth first.
[[nodiscard]] QLineEdit *searchField(QWidget *root);
// The busy marks showing under `root` at any depth.
[[nodiscard]] int spinners(QWidget *root);

// Runs the check, writes its report to `report` and answers its verdict; a report that cannot
// be written changes nothing of the answer.
bool run(const QString &report);

} // namespace MarketTypingCheck
} // namespace quenby
