#pragma once

#include <QString>
#include <optional>

// Style sheets of the old working-draft XSL dialect, as the find sort writes them, run through
// libxslt after a translation at load. The subset known: a literal result root (elements and
// attributes without a namespace, texts), and of the dialect's elements `for-each` (with
// `select` and an optional `order-by`), `value-of` (with `select`) and `attribute` (with a plain
// `name`). Anything else is refused, and so is an expression holding a function call, a
// variable, a namespace prefix or an axis.
//
// The translation:
//   - the old transformation ran on the source's root element: the sheet matches "/" and runs
//     the literal root once with that element as the current node;
//   - a number compared with `=` or `!=` is compared as text (`@ItemType=1` -> `@ItemType='1'`);
//   - `order-by="+ @X; - @Y"` becomes one `xsl:sort` per key, ascending for "+" (or none) and
//     descending for "-", on the key upper-cased (code-point order of the upper-cased texts, the
//     list views' column sort);
//   - equal keys keep the source's order (XSLT 1.0 sorts stably).
namespace xsltransform {

// The namespace of the old dialect.
inline constexpr char kWorkingDraftNamespace[] = "http://www.w3.org/TR/WD-xsl";
// The private namespace of the sort-key function `key(string)` (the text upper-cased), available
// to every sheet that transformNode runs.
inline constexpr char kSortKeyNamespace[] = "urn:x-docstore:xsl-sort-key";

// The XSLT 1.0 text of a working-draft sheet; nullopt when the text does not parse or holds
// something outside the subset.
std::optional<QString> translateWorkingDraft(const QString& sheetText);

} // namespace xsltransform
