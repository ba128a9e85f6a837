/*
 * Checks that the kernel digest held in the build settings is the lower-case SHA-256 of the kernel
 * file the build points to.
 */
#include "common/system/build_settings.h"

#include <QCryptographicHash>
#include <QFile>

#include <gtest/gtest.h>

TEST(BuildSettings, KernelDigestIsTheDigestOfTheBuiltStandInKernel)
{
    const auto digest = quenzit::BuildSettings::kernelDigest();
    // SHA-256 yields 32 bytes, at two hex digits each.
    ASSERT_EQ(digest.size(), 64u);
    for (char c : digest)
        EXPECT_TRUE((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f')) << c;

    QFile kernel(QStringLiteral(QUENZIT_TEST_KERNEL_PATH));
    ASSERT_TRUE(kernel.open(QIODevice::ReadOnly));
    QCryptographicHash hash(QCryptographicHash::Sha256);
    ASSERT_TRUE(hash.addData(&kernel));
    EXPECT_EQ(hash.result().toHex().toStdString(), std::string(digest));
}
