/*
 * Checks that the icon resources are linked into the program: a known PNG, the scalable original,
 * and each listed size's image measuring that many pixels square.
 */
#include "icons/icons.h"

#include <QFile>
#include <QImageReader>
#include <QSize>
#include <QString>
#include <gtest/gtest.h>

namespace {

QString qs(std::string_view s) {
    return QString::fromUtf8(s.data(), qsizetype(s.size()));
}

TEST(Icons, AreLinkedIntoTheProgram) {
    ASSERT_TRUE(QFile::exists(":/icons/tarvelin-32.png"));
    EXPECT_TRUE(QFile::exists(qs(icons::scalable)));
    for (int size : icons::sizes()) {
        EXPECT_EQ(QImageReader(qs(icons::path(size))).size(), QSize(size, size)) << size;
    }
}

} // namespace
