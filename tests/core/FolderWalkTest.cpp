/*
 * Tests ListFilesBelow on a tree of 40 folders with three files each, plus one top file. Names
 * starting with a dot, and everything below a dot folder, are left out. A link to a folder is not
 * entered, a link to a file is listed, and a missing root throws TFileError.
 */
#include "platform/FolderWalk.h"
#include "core/TestSupport.h"
#include "platform/FileLayer.h"

#include <gtest/gtest.h>
#include <unistd.h>

TEST(FolderWalk, ListsEveryVisibleFileOnceWithoutFollowingFolderLinks) {
    TScratch Dir;
    QStringList Expected;
    for (int f = 0; f < 40; ++f) // enough folders for both threads
        for (int k = 0; k < 3; ++k)
            Expected << Dir.Put(QStringLiteral("tree/d%1/sub/f%2.txt").arg(f).arg(k), "x");
    Expected << Dir.Put("tree/top.txt", "t");
    Dir.Put("tree/.hidden.txt", "h");
    Dir.Put("tree/.git/config", "h");
    Dir.Put("outside/secret.txt", "s");
    ASSERT_EQ(::symlink(Dir.Path("outside").toUtf8().constData(),
                        Dir.Path("tree/link").toUtf8().constData()),
              0);
    ASSERT_EQ(::symlink(Dir.Path("tree/top.txt").toUtf8().constData(),
                        Dir.Path("tree/alias.txt").toUtf8().constData()),
              0);
    Expected << Dir.Path("tree/alias.txt"); // a link to a file counts as a file

    std::vector<QString> Files;
    ListFilesBelow(Dir.Path("tree"), Files);
    // Both lists are sorted, so the comparison does not depend on the order in which the walk
    // returns files.
    QStringList Got(Files.begin(), Files.end());
    Got.sort();
    Expected.sort();
    EXPECT_EQ(Got, Expected);

    EXPECT_THROW(ListFilesBelow(Dir.Path("missing"), Files), TFileError);
}
