#include "docmgmt/model/ensureunique.h"

#include <gtest/gtest.h>

namespace test_ensureunique {
namespace {

TEST(EnsureUnique, NumbersAClashingName) {
    struct Case {
        QString name;
        QStringList shown;
        QString unique;
    };
    const Case cases[] = {
        {"New", {"a.pdf", "Old"}, "New"}, // no clash: unchanged
        {"New", {"New"}, "New (2)"},
        {"New", {"New", "New (2)"}, "New (3)"},
        {"New", {"New (2)", "New"}, "New (3)"}, // order of the shown names
        {"New", {"New", "New (2)", "New (3)"}, "New (4)"},
        {"a", {"a"}, "a (2)"}, // shorter than its suffix
        {"", {""}, " (2)"},
        {"new", {"New"}, "new"}, // names compare exactly
        {"Plan (7)", {"Plan (7)"}, "Plan (8)"},
        {"Plan (9)", {"Plan (9)", "Plan (10)"}, "Plan (11)"},
        {"Rev (x)", {"Rev (x)"}, "Rev (x) (2)"}, // not a number in the brackets
        {"Rev (x)", {"Rev (x)", "Rev (x) (2)"}, "Rev (x) (3)"},
        {"a) b (", {"a) b ("}, "a) b ( (2)"},
    };
    for (const Case& c : cases) {
        QString name = c.name;
        EnsureUnique(name, c.shown);
        EXPECT_EQ(name, c.unique) << c.name.toStdString();
        EXPECT_FALSE(name != c.name && c.shown.contains(name));
    }
}

} // namespace
} // namespace test_ensureunique
