/*
 * Writes small system files under a temporary root and checks what LinuxHostFacts reads from them,
 * so that most results don't depend on the machine running the tests. Several tests create the
 * facts object first and add files afterwards, which works only while each getter reads its files
 * when called. Within such a test the order of the writes matters: each step builds on the files
 * already there and shows which source outranks which. The remaining checks cover the parsing of
 * assignments, the form of a machine ID and the supported architectures.
 */
#include "Support/LinuxHostFacts.h"

#include "Support/FixedHostFacts.h"
#include "Support/TempDir.h"

#include <QSysInfo>

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;
using namespace quenby;
using namespace quenby::test;

namespace {

TEST(LinuxHostFactsTest, FactsComeFromTheSystemsOwnFiles)
{
    TempDir root;
    // The comment and the blank line are skipped, so the third line is the name. The kernel's file
    // holds a different name to show which of the two was read.
    root.write(u"etc/hostname"_s, "# set at install\n\nworkstation\n");
    root.write(u"proc/sys/kernel/hostname"_s, "kernel-name\n");
    // PRETTY_NAME outranks NAME, and the quotes are not part of the value.
    root.write(u"etc/os-release"_s,
        "# comment\nPRETTY_NAME=\"Debian GNU/Linux 12 (bookworm)\"\nNAME=\"Debian GNU/Linux\"\nVERSION_ID=\"12\"\n"
        "ID=debian\n");
    // Present only to lose: the copy in etc is preferred, so neither "Vendor copy" nor 99 may
    // appear.
    root.write(u"usr/lib/os-release"_s, "PRETTY_NAME=\"Vendor copy\"\nVERSION_ID=99\n");
    // The first "model name" counts, and runs of spaces inside it shrink to one: "7   7840U"
    // becomes "7 7840U".
    root.write(u"proc/cpuinfo"_s,
        "processor\t: 0\nvendor_id\t: AuthenticAMD\nmodel name\t: AMD Ryzen 7   7840U w/ Radeon  780M Graphics\n\n"
        "processor\t: 1\nmodel name\t: Another one\n");
    root.write(u"sys/class/dmi/id/product_name"_s, "ThinkPad X13\n");

    const LinuxHostFacts facts(root.path(), u"x86_64"_s);
    EXPECT_EQ(facts.name(), u"workstation"_s);
    EXPECT_EQ(facts.osName(), u"Debian GNU/Linux 12 (bookworm)"_s);
    EXPECT_EQ(facts.osVersion(), u"12"_s);
    EXPECT_EQ(facts.chip(), u"AMD Ryzen 7 7840U w/ Radeon 780M Graphics"_s);
    EXPECT_EQ(facts.architecture(), u"x86_64"_s);
    EXPECT_TRUE(facts.supportedHost());

    // The name the person gave wins over the host name.
    root.write(u"etc/machine-info"_s, "CHASSIS=laptop\nPRETTY_HOSTNAME=\"Ada's \\\"work\\\" laptop\"\n");
    // The same object sees a file written after its earlier answers, so name() must not keep its
    // first result. Each \" inside the double quotes becomes a plain quote, and the apostrophe
    // stays as it is.
    EXPECT_EQ(facts.name(), u"Ada's \"work\" laptop"_s);
}

TEST(LinuxHostFactsTest, EachFactFallsBackInTurn)
{
    TempDir root;
    const LinuxHostFacts facts(root.path(), u"arm64"_s);
    // With no source at all the name is an empty string, whereas the other facts here are empty
    // optionals.
    EXPECT_EQ(facts.name(), QString());
    EXPECT_EQ(facts.osName(), std::nullopt);
    EXPECT_EQ(facts.osVersion(), std::nullopt);
    EXPECT_EQ(facts.chip(), std::nullopt);

    // An empty PRETTY_HOSTNAME counts as not given. As etc/hostname doesn't exist either, the
    // kernel's name is next.
    root.write(u"etc/machine-info"_s, "PRETTY_HOSTNAME=\n");
    root.write(u"proc/sys/kernel/hostname"_s, "kernel-name\n");
    EXPECT_EQ(facts.name(), u"kernel-name"_s);

    // NAME serves when PRETTY_NAME is absent; single-quoted and bare values are both read.
    root.write(u"usr/lib/os-release"_s, "NAME='Fedora Linux'\nVERSION_ID=40\n");
    EXPECT_EQ(facts.osName(), u"Fedora Linux"_s);
    EXPECT_EQ(facts.osVersion(), u"40"_s);

    // An arm processor names no model in cpuinfo; the machine's model stands in, but never
    // the firmware's placeholder.
    root.write(u"proc/cpuinfo"_s, "processor\t: 0\nBogoMIPS\t: 48.00\nCPU implementer\t: 0x41\n");
    root.write(u"sys/class/dmi/id/product_name"_s, "To Be Filled By O.E.M.\n");
    EXPECT_EQ(facts.chip(), std::nullopt);
    root.write(u"sys/class/dmi/id/product_name"_s, "  Raspberry Pi 5  \n");
    EXPECT_EQ(facts.chip(), u"Raspberry Pi 5"_s);
    EXPECT_TRUE(facts.supportedHost());
}

TEST(LinuxHostFactsTest, TheModelIsTheFirmwaresProductWithItsMaker)
{
    TempDir root;
    const LinuxHostFacts facts(root.path(), u"x86_64"_s);
    EXPECT_EQ(facts.model(), std::nullopt);

    // The device tree ends its strings with a NUL. The explicit length of 31, 30 characters plus
    // that NUL, keeps it in the file, and model() must strip it.
    root.write(u"proc/device-tree/model"_s, QByteArray("Raspberry Pi 5 Model B Rev 1.0\0", 31));
    EXPECT_EQ(facts.model(), u"Raspberry Pi 5 Model B Rev 1.0"_s);

    // The firmware's product name outranks the device tree, and stands alone while no vendor is
    // known.
    root.write(u"sys/class/dmi/id/product_name"_s, "ThinkPad X13 Gen 4\n");
    EXPECT_EQ(facts.model(), u"ThinkPad X13 Gen 4"_s);
    root.write(u"sys/class/dmi/id/sys_vendor"_s, "LENOVO\n");
    EXPECT_EQ(facts.model(), u"LENOVO ThinkPad X13 Gen 4"_s);
    // A placeholder vendor is left out without losing the product name.
    root.write(u"sys/class/dmi/id/sys_vendor"_s, "Default string\n");
    EXPECT_EQ(facts.model(), u"ThinkPad X13 Gen 4"_s);
    // A name that already starts with its maker keeps it once.
    root.write(u"sys/class/dmi/id/sys_vendor"_s, "Dell Inc.\n");
    root.write(u"sys/class/dmi/id/product_name"_s, "Dell Inc. XPS 13\n");
    EXPECT_EQ(facts.model(), u"Dell Inc. XPS 13"_s);
    // A placeholder product discards the vendor with it: the result is the device tree's model,
    // not "Dell Inc." alone.
    root.write(u"sys/class/dmi/id/product_name"_s, "System Product Name\n");
    EXPECT_EQ(facts.model(), u"Raspberry Pi 5 Model B Rev 1.0"_s);
}

TEST(LinuxHostFactsTest, MachineIDIsTheSystemsOwnWhenWellFormed)
{
    TempDir root;
    const LinuxHostFacts facts(root.path(), u"x86_64"_s);
    EXPECT_EQ(facts.machineID(), std::nullopt);

    // The older D-Bus copy stands in while the system's own file is missing or not yet made.
    root.write(u"var/lib/dbus/machine-id"_s, "fedcba9876543210fedcba9876543210\n");
    EXPECT_EQ(facts.machineID(), u"fedcba9876543210fedcba9876543210"_s);
    // This text is not a well-formed ID, so the D-Bus copy still answers although the preferred
    // file now exists.
    root.write(u"etc/machine-id"_s, "uninitialized\n");
    EXPECT_EQ(facts.machineID(), u"fedcba9876543210fedcba9876543210"_s);
    root.write(u"etc/machine-id"_s, "0123456789abcdef0123456789abcdef\n");
    EXPECT_EQ(facts.machineID(), u"0123456789abcdef0123456789abcdef"_s);

    struct Case
    {
        const char *text;
        bool valid;
    };
    // Valid means exactly 32 lower-case hex digits. The rows with 31 and 33 digits test the
    // length; the one with a hyphen is 32 long, so length alone doesn't pass.
    const Case cases[] = {
        { "0123456789abcdef0123456789abcdef", true },
        { "0123456789ABCDEF0123456789ABCDEF", false },
        { "0123456789abcdef0123456789abcde", false },
        { "0123456789abcdef0123456789abcdef0", false },
        { "0123456789abcdef-123456789abcdef", false },
        { "", false },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(HostFacts::isMachineID(QString::fromLatin1(c.text)), c.valid);
    }
}

TEST(LinuxHostFactsTest, AssignmentsAreReadAsTheShellReadsThem)
{
    const QMap<QString, QString> values
        = LinuxHostFacts::assignments("# a comment\n"
                                      "  PLAIN=word  \n"
                                      "DOUBLE=\"two words \\\"quoted\\\" \\$HOME \\n\"\n"
                                      "SINGLE='it''s \\ raw'\n"
                                      "ESCAPED=a\\ b\n"
                                      "EMPTY=\n"
                                      "UNCLOSED=\"never ends\n"
                                      "BAD KEY=x\n"
                                      "=novalue\n"
                                      "no equals sign\n");
    EXPECT_EQ(values.value(u"PLAIN"_s), u"word"_s);
    EXPECT_EQ(values.value(u"DOUBLE"_s), u"two words \"quoted\" $HOME \\n"_s);
    EXPECT_EQ(values.value(u"SINGLE"_s), u"its \\ raw"_s);
    EXPECT_EQ(values.value(u"ESCAPED"_s), u"a b"_s);
    // value() also returns an empty string for a missing key, so only contains() shows that EMPTY
    // was recorded.
    EXPECT_TRUE(values.contains(u"EMPTY"_s));
    EXPECT_EQ(values.value(u"EMPTY"_s), QString());
    // QMap returns its keys sorted. Comparing the whole list also proves that the malformed lines,
    // such as the unclosed quote and the key with a space, left no entry.
    EXPECT_EQ(values.keys(), (QStringList { u"DOUBLE"_s, u"EMPTY"_s, u"ESCAPED"_s, u"PLAIN"_s, u"SINGLE"_s }));
}

TEST(LinuxHostFactsTest, OnlyTheArchitecturesAgentsRunOnAreSupported)
{
    struct Case
    {
        QString architecture;
        bool supported;
    };
    // Being 64-bit is not enough, as riscv64 and ppc64 show; an empty name is unsupported too.
    const Case cases[] = {
        { u"x86_64"_s, true },
        { u"arm64"_s, true },
        { u"i386"_s, false },
        { u"arm"_s, false },
        { u"riscv64"_s, false },
        { u"ppc64"_s, false },
        { u""_s, false },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.architecture.toStdString());
        FixedHostFacts facts;
        facts.cpuArchitecture = c.architecture;
        // The answer for a host and the static check on a bare name must agree for each row.
        EXPECT_EQ(facts.supportedHost(), c.supported);
        EXPECT_EQ(HostFacts::isSupported(c.architecture), c.supported);
    }

    // Without a named architecture the running processor's counts.
    EXPECT_EQ(LinuxHostFacts(u"/"_s).architecture(), QSysInfo::currentCpuArchitecture());
}

} // namespace
