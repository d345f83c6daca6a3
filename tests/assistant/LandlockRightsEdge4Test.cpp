// The kernel's Landlock rights the AI page's helper asks for, by the version the kernel
// reports: every version it may meet, in the kernel's own values.
#include "LandlockRights.h"

#include <gtest/gtest.h>

namespace {

TEST(Edge4LandlockRights, EachVersionHoldsWhatItCanAndTheLogSaysWhatIsLeftOpen)
{
    // Writes are bits 1 and 4-13 (0x3ff2), truncation bit 14, device ioctls bit 15; the
    // signal scope is bit 1. Nothing read or run is ever held.
    const struct {
        int version;
        quint64 handled, folders, files, devices, scoped;
        const char *says;
    } rows[] = {
        {0, 0, 0, 0, 0, 0, "writes wherever the user may: the kernel has no Landlock"},
        {1, 0, 0, 0, 0, 0, "Landlock version 1 cannot let a download move between folders"},
        {2, 0x3ff2, 0x3ff2, 0x2, 0x2, 0, "leaves open truncating files outside them, ioctls on devices but a few"},
        {3, 0x7ff2, 0x7ff2, 0x4002, 0x4002, 0, "leaves open ioctls on devices but a few, signals"},
        {4, 0x7ff2, 0x7ff2, 0x4002, 0x4002, 0, "leaves open ioctls on devices but a few, signals"},
        {5, 0xfff2, 0x7ff2, 0x4002, 0xc002, 0, "ioctls on devices but a few; leaves open signals"},
        {6, 0xfff2, 0x7ff2, 0x4002, 0xc002, 0x2, "signals to other processes; leaves open abstract Unix sockets"},
        {7, 0xfff2, 0x7ff2, 0x4002, 0xc002, 0x2, "Landlock version 7 refuses writes outside its folders"},
    };
    for (const auto &row : rows) {
        const auto r = platform::linuxbackend::landlock::rightsFor(row.version);
        EXPECT_EQ(std::vector<quint64>({r.handled, r.folders, r.files, r.devices, r.scoped}),
                  std::vector<quint64>({row.handled, row.folders, row.files, row.devices, row.scoped}))
            << row.version;
        EXPECT_TRUE(r.held.contains(QLatin1String(row.says))) << r.held.toStdString();
    }
}

} // namespace
