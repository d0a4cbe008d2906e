#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

namespace quenby::test {

class FakePlatform;

// The MCP server catalog of the stand-in world: a dozen servers over the eight connection
// categories, in the shapes a person meets when adding one: remote servers with and without
// a browser sign-in, one whose key is optional, npm and PyPI packages with inputs to fill, and
// one that cannot be added (a container image). Four of them are on the recommended shelf.
// Every addable server has its registry record and a small icon, drawn here as a PNG.
namespace FakeWorldCatalog {

// The registry names, in catalog order, and those on the recommended shelf.
[[nodiscard]] QStringList names();
[[nodiscard]] QStringList recommended();

// A square PNG of `size` pixels: a disc of `mark` on `ground` (both 0xRRGGBB).
[[nodiscard]] QByteArray icon(int size, quint32 ground, quint32 mark);

// Fills the fake's catalog area (which must not have been made yet).
void seed(FakePlatform &fake);

} // namespace FakeWorldCatalog
} // namespace quenby::test
