/*
 * Exercises ParseQueryString, ParsePrefer and ParseAccept by turning each result into text and
 * comparing it with a literal. The Describe overloads render a QueryRequest as one line: select,
 * then each scope's conditions, order, limit and offset, then columns, on_conflict and remote
 * procedure arguments. ExpectParses runs tables of ParseCase through the parser and compares that
 * rendering. The error tests check the PGRST100 code and the message text. The nesting and size
 * tests use Nest and Repeat to build inputs at and just past the header's caps. Preferences get
 * their own Describe, and AcceptSpec fields are checked directly.
 */
#include "rest/query_parser.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace lumeric::rest {
namespace {

// A one-line rendering of a parse result, so that each case states its whole expected tree.
// Select items and order terms print in their query syntax; a filter prints as
// `field op(modifier) "value" ["list", "elements"]`; scopes other than the top are prefixed with
// their path; clauses are separated by " | ".

std::string Join(const std::vector<std::string>& parts, std::string_view separator) {
  // A separator goes in only once the text is non-empty, so a leading empty part adds nothing:
  // Join({"", "b"}, ",") gives "b", not ",b".
  std::string joined;
  for (const auto& part : parts) {
    if (!joined.empty()) joined += separator;
    joined += part;
  }
  return joined;
}

// Nothing inside is escaped, so a value that itself holds quotes renders as ""x"", and the
// expected strings are written that way.
std::string Quote(const std::string& text) { return "\"" + text + "\""; }

// Each JSON step adds "->>" when it is read as text and "->" otherwise, so column data with steps
// a and b (text) renders as data->a->>b.
std::string Describe(const FieldRef& field) {
  std::string text = field.column;
  for (const auto& step : field.json_path) text += (step.as_text ? "->>" : "->") + step.key;
  return text;
}

// Declared ahead because an embed's item rendering recurses into its children through this vector
// overload.
std::string Describe(const std::vector<SelectItem>& items);

// Renders a column as alias, field, then cast, in that order whatever order the query used, e.g.
// v:data->0::int.
std::string Describe(const SelectItem& item) {
  if (std::holds_alternative<SelectStar>(item.node)) return "*";
  if (const auto* column = std::get_if<SelectColumn>(&item.node)) {
    return (column->alias ? *column->alias + ":" : "") + Describe(column->field) +
           (column->cast ? "::" + *column->cast : "");
  }
  // Prints the parts in a fixed order: spread, alias, relation, hint, join, children. So
  // "rel!inner!fk(a)" renders as "rel!fk!inner(a)", which the "join before hint" case relies on. A
  // join kind other than inner or left prints nothing.
  const auto& embed = std::get<SelectEmbed>(item.node);
  const char* join = embed.join == JoinKind::kInner  ? "!inner"
                     : embed.join == JoinKind::kLeft ? "!left"
                                                     : "";
  return (embed.spread ? "..." : "") + (embed.alias ? *embed.alias + ":" : "") + embed.relation +
         (embed.hint ? "!" + *embed.hint : "") + join + "(" + Describe(embed.children) + ")";
}

// An empty item list renders as an empty string, so an empty embed shows as "authors!inner()" and
// an empty select as "select()".
std::string Describe(const std::vector<SelectItem>& items) {
  std::vector<std::string> parts;
  for (const auto& item : items) parts.push_back(Describe(item));
  return Join(parts, ",");
}

// Written out here rather than taken from the parser, so a mis-mapped operator shows.
constexpr std::pair<FilterOp, std::string_view> kOperatorNames[] = {
    {FilterOp::kEq, "eq"},
    {FilterOp::kNeq, "neq"},
    {FilterOp::kGt, "gt"},
    {FilterOp::kGte, "gte"},
    {FilterOp::kLt, "lt"},
    {FilterOp::kLte, "lte"},
    {FilterOp::kLike, "like"},
    {FilterOp::kIlike, "ilike"},
    {FilterOp::kMatch, "match"},
    {FilterOp::kImatch, "imatch"},
    {FilterOp::kIs, "is"},
    {FilterOp::kIsDistinct, "isdistinct"},
    {FilterOp::kIn, "in"},
    {FilterOp::kContains, "cs"},
    {FilterOp::kContainedBy, "cd"},
    {FilterOp::kOverlaps, "ov"},
    {FilterOp::kStrictlyLeft, "sl"},
    {FilterOp::kStrictlyRight, "sr"},
    {FilterOp::kNotExtendRight, "nxr"},
    {FilterOp::kNotExtendLeft, "nxl"},
    {FilterOp::kAdjacent, "adj"},
    {FilterOp::kFts, "fts"},
    {FilterOp::kPlainFts, "plfts"},
    {FilterOp::kPhraseFts, "phfts"},
    {FilterOp::kWebFts, "wfts"},
};

// A linear search over the hand-written table. An operator missing from it renders as "?", so the
// case fails on a text mismatch instead of crashing.
std::string OperatorName(FilterOp op) {
  for (const auto& [known, name] : kOperatorNames) {
    if (known == op) return std::string(name);
  }
  return "?";
}

// A logic tree prints as an optional "not.", then "or(" or "and(", then its children rendered
// recursively and joined by ", ".
std::string Describe(const Condition& condition) {
  if (const auto* tree = std::get_if<LogicTree>(&condition.node)) {
    std::vector<std::string> children;
    for (const auto& child : tree->children) children.push_back(Describe(child));
    return std::string(tree->negated ? "not." : "") + (tree->is_or ? "or(" : "and(") +
           Join(children, ", ") + ")";
  }
  const auto& filter = std::get<Filter>(condition.node);
  // A filter prints as field, then an optional "not.", then the operator name, e.g. "a not.in".
  std::string text =
      Describe(filter.field) + " " + (filter.negated ? "not." : "") + OperatorName(filter.op);
  // A quantifier follows the operator in parentheses, e.g. like(any).
  if (filter.quantifier != Quantifier::kNone) {
    text += filter.quantifier == Quantifier::kAny ? "(any)" : "(all)";
  }
  // A full-text configuration prints the same way, e.g. fts(english). A filter carrying both would
  // show both.
  if (filter.fts_config) text += "(" + *filter.fts_config + ")";
  // The raw value is always shown, even for in and quantified operators, so the expected text pins
  // both the raw value and the split list.
  text += " " + Quote(filter.value);
  // The element list appears only for in or a quantifier. A cs filter on "{a,b}" therefore shows
  // just its raw value, and an empty list still prints as "[]".
  if (filter.op == FilterOp::kIn || filter.quantifier != Quantifier::kNone) {
    std::vector<std::string> elements;
    for (const auto& element : filter.list) elements.push_back(Quote(element));
    text += " [" + Join(elements, ", ") + "]";
  }
  return text;
}

// An order term on a to-one embed prints as relation(field). A direction is always printed, so
// "order=a" is expected as "a.asc". Nulls ordering prints only when it was set.
std::string Describe(const OrderTerm& term) {
  std::string text =
      term.relation ? *term.relation + "(" + Describe(term.field) + ")" : Describe(term.field);
  text += term.descending ? ".desc" : ".asc";
  if (term.nulls_first) text += *term.nulls_first ? ".nullsfirst" : ".nullslast";
  return text;
}

// Clauses come out in a fixed order whatever the query's order: select, then every scope in the
// map's iteration order, then columns, on_conflict and arguments. So "offset=10&limit=10" renders
// "limit 10 | offset 10".
std::string Describe(const QueryRequest& request) {
  std::vector<std::string> clauses;
  if (request.select) clauses.push_back("select(" + Describe(*request.select) + ")");
  for (const auto& [path, scope] : request.scopes) {
    // The top scope has an empty path and gets no prefix. Path {"chapters","sections"} gets the
    // prefix "chapters.sections: ".
    const std::string prefix = path.empty() ? "" : Join(path, ".") + ": ";
    for (const auto& condition : scope.conditions) {
      clauses.push_back(prefix + "where " + Describe(condition));
    }
    // All order terms of one scope form one clause, so "order=a.asc&order=b.desc" must render as
    // "order a.asc,b.desc".
    if (!scope.order.empty()) {
      std::vector<std::string> terms;
      for (const auto& term : scope.order) terms.push_back(Describe(term));
      clauses.push_back(prefix + "order " + Join(terms, ","));
    }
    if (scope.limit) clauses.push_back(prefix + "limit " + std::to_string(*scope.limit));
    if (scope.offset) clauses.push_back(prefix + "offset " + std::to_string(*scope.offset));
  }
  // Names are joined with "|" rather than ",", so a name holding a space or comma stays visible as
  // one element.
  if (request.columns) clauses.push_back("columns[" + Join(*request.columns, "|") + "]");
  if (request.on_conflict) {
    clauses.push_back("on_conflict[" + Join(*request.on_conflict, "|") + "]");
  }
  // Arguments print last, in the stored order, so a repeated argument shows once per occurrence.
  for (const auto& [name, value] : request.rpc_args) {
    clauses.push_back("arg " + name + "=" + Quote(value));
  }
  return Join(clauses, " | ");
}

// rpc_arg_names defaults to empty, so only the argument cases need to list names. Every other key
// is then parsed as a filter.
struct ParseCase {
  std::string name;
  std::string query;
  std::string expected;
  std::set<std::string> rpc_arg_names = {};
};

// A failed parse is reported with its message and details, and the loop continues so one bad case
// does not hide the rest of the table.
void ExpectParses(const std::vector<ParseCase>& cases) {
  for (const auto& c : cases) {
    const auto result = ParseQueryString(c.query, c.rpc_arg_names);
    if (!result.ok()) {
      ADD_FAILURE() << c.name << ": " << c.query << " failed: " << result.error().message << " / "
                    << result.error().details.value_or("");
      continue;
    }
    // Compared against the whole rendering, so a stray extra clause or scope fails the case too.
    EXPECT_EQ(Describe(*result), c.expected) << c.name << ": " << c.query;
  }
}

// Select syntax. Note "+title+" decodes to " title ", so the "spaces around names" case checks
// trimming. Quoted names render without their quotes, so "a,b:c":x is expected as a,b:c:x.
TEST(ParseQueryStringTest, Select) {
  ExpectParses({
      {"star", "select=*", "select(*)"},
      {"columns and alias", "select=id,t:title", "select(id,t:title)"},
      {"json path and cast", "select=data->a->>b,price::text,v:data->0::int",
       "select(data->a->>b,price::text,v:data->0::int)"},
      {"nested embeds", "select=*,chapters(*,sections(*))", "select(*,chapters(*,sections(*)))"},
      {"aliased inner embed", "select=id,author:authors!inner(name)",
       "select(id,author:authors!inner(name))"},
      {"hint", "select=*,author:profiles!books_author_id_fkey(name)",
       "select(*,author:profiles!books_author_id_fkey(name))"},
      {"hint and left join", "select=x:rel!fk!left(a)", "select(x:rel!fk!left(a))"},
      {"join before hint", "select=rel!inner!fk(a)", "select(rel!fk!inner(a))"},
      {"spread", "select=title,...author(name)", "select(title,...author(name))"},
      {"spread with hint", "select=...author!fk(name)", "select(...author!fk(name))"},
      {"empty embed", "select=title,authors!inner()", "select(title,authors!inner())"},
      {"empty select", "select=", "select()"},
      {"quoted identifiers", R"~(select="weird col","a,b:c":x,"say \"hi\\")~",
       R"~(select(weird col,a,b:c:x,say "hi\))~"},
      {"quoted json key", R"~(select=data->"a+b"->>"c.d")~", "select(data->a b->>c.d)"},
      {"spaces around names", "select=id,+title+,+*", "select(id,title,*)"},
      {"unicode names", "select=%C3%A9t%C3%A9:t%C3%AAte", "select(été:tête)"},
  });
}

// One case per operator in kOperatorNames. Values stay raw after decoding: "+" becomes a space and
// "%25" becomes "%". Only is values are lower-cased, and in plus the quantified operators also
// fill the list.
TEST(ParseQueryStringTest, EveryFilterOperator) {
  ExpectParses({
      {"eq", "a=eq.1", R"~(where a eq "1")~"},
      {"neq", "a=neq.x", R"~(where a neq "x")~"},
      {"gt", "a=gt.1", R"~(where a gt "1")~"},
      {"gte", "a=gte.1", R"~(where a gte "1")~"},
      {"lt", "a=lt.1", R"~(where a lt "1")~"},
      {"lte", "a=lte.1", R"~(where a lte "1")~"},
      {"like", "a=like.*ab*", R"~(where a like "*ab*")~"},
      {"ilike", "a=ilike.%25ab%25", R"~(where a ilike "%ab%")~"},
      {"match", "a=match.^a.*$", R"~(where a match "^a.*$")~"},
      {"imatch", "a=imatch.x", R"~(where a imatch "x")~"},
      {"is null", "a=is.null", R"~(where a is "null")~"},
      {"is lower-cases", "a=is.TRUE&b=is.False&c=is.unknown",
       R"~(where a is "true" | where b is "false" | where c is "unknown")~"},
      {"isdistinct", "a=isdistinct.v", R"~(where a isdistinct "v")~"},
      {"in", "a=in.(1,2)", R"~(where a in "(1,2)" ["1", "2"])~"},
      {"not in", "a=not.in.(1,2)", R"~(where a not.in "(1,2)" ["1", "2"])~"},
      {"cs string", "a=cs.x", R"~(where a cs "x")~"},
      {"cs array", "a=cs.{a,b}", R"~(where a cs "{a,b}")~"},
      {"cs object", R"~(a=cs.{"k":"v"})~", R"~(where a cs "{"k":"v"}")~"},
      {"cd", "a=cd.{a}", R"~(where a cd "{a}")~"},
      {"ov range", "a=ov.[1,5)", R"~(where a ov "[1,5)")~"},
      {"sl", "a=sl.[1,2]", R"~(where a sl "[1,2]")~"},
      {"sr", "a=sr.[2,3]", R"~(where a sr "[2,3]")~"},
      {"nxr", "a=nxr.[2,3]", R"~(where a nxr "[2,3]")~"},
      {"nxl", "a=nxl.[2,3]", R"~(where a nxl "[2,3]")~"},
      {"adj", "a=adj.[2,3]", R"~(where a adj "[2,3]")~"},
      {"fts", "a=fts.cat", R"~(where a fts "cat")~"},
      {"plfts", "a=plfts.fat+cat", R"~(where a plfts "fat cat")~"},
      {"phfts", "a=phfts.fat+cat", R"~(where a phfts "fat cat")~"},
      {"wfts", "a=wfts.%22fat+cat%22", R"~(where a wfts ""fat cat"")~"},
      {"fts config", "a=fts(english).cat+%26+dog", R"~(where a fts(english) "cat & dog")~"},
      {"negated fts config", "a=not.wfts(simple).x", R"~(where a not.wfts(simple) "x")~"},
      {"like any", "a=like(any).{a*,*b}", R"~(where a like(any) "{a*,*b}" ["a*", "*b"])~"},
      {"ilike all", R"~(a=ilike(all).{"x,y",z})~",
       R"~(where a ilike(all) "{"x,y",z}" ["x,y", "z"])~"},
      {"eq any", "a=eq(any).{1,2}", R"~(where a eq(any) "{1,2}" ["1", "2"])~"},
      {"not like all", "a=not.like(all).{}", R"~(where a not.like(all) "{}" [])~"},
  });
}

// The value is everything after the operator's dot, dots included. Quotes are kept at the top
// level. In-list splitting treats a quote as a delimiter only when it opens an element and closes
// right before "," or ")". "(f(x,y)" splits into "f(x" and "y" because inner parentheses are not
// matched.
TEST(ParseQueryStringTest, FilterValuesAndKeys) {
  ExpectParses({
      {"value keeps its dots", "a=eq.a.b.c", R"~(where a eq "a.b.c")~"},
      {"empty value", "a=eq.", R"~(where a eq "")~"},
      {"eq.null is text", "a=eq.null", R"~(where a eq "null")~"},
      {"plus is space, %2B is plus", "a=eq.x+y%2Bz", R"~(where a eq "x y+z")~"},
      {"quotes are not removed at the top", R"~(a=eq."x")~", R"~(where a eq ""x"")~"},
      {"json path key", "data->>k=eq.1&data->a->0=gt.2",
       R"~(where data->>k eq "1" | where data->a->0 gt "2")~"},
      {"encoded key", "weird+col=eq.1&%22a.b%22=eq.2",
       R"~(where weird col eq "1" | where a.b eq "2")~"},
      {"embedded column", "chapters.title=eq.Intro", R"~(chapters: where title eq "Intro")~"},
      {"nested embed json path", "chapters.sections.meta->>k=eq.v",
       R"~(chapters.sections: where meta->>k eq "v")~"},
      {"embed existence", "author=not.is.null", R"~(where author not.is "null")~"},
      {"repeated keys are all kept", "tags=cs.{a}&tags=cd.{b}",
       R"~(where tags cs "{a}" | where tags cd "{b}")~"},
      {"empty parameters are skipped", "&&a=eq.1&", R"~(where a eq "1")~"},
      {"in with quoting", R"~(a=in.(a,"x,y",3,null,true))~",
       R"~(where a in "(a,"x,y",3,null,true)" ["a", "x,y", "3", "null", "true"])~"},
      {"empty in", "a=in.()", R"~(where a in "()" [])~"},
      {"in with empty elements", R"~(a=in.("",))~", R"~(where a in "("",)" ["", ""])~"},
      {"in escapes", R"~(a=in.("a\"b","c\\d","e)f"))~",
       R"~(where a in "("a\"b","c\\d","e)f")" ["a"b", "c\d", "e)f"])~"},
      {"unescaped quote is literal", R"~(a=in.(p"q,r))~", R"~(where a in "(p"q,r)" ["p"q", "r"])~"},
      {"unterminated quote is literal", R"~(a=in.("x,y))~", R"~(where a in "("x,y)" [""x", "y"])~"},
      {"quote not before separator is literal", R"~(a=in.("x"y,z))~",
       R"~(where a in "("x"y,z)" [""x"y", "z"])~"},
      {"in keeps parentheses inside elements", "a=in.(f(x,y)",
       R"~(where a in "(f(x,y)" ["f(x", "y"])~"},
  });
}

// Inside a tree, each filter is field.op.value, separated by commas. Commas inside quotes or
// braces, including nested braces, do not split. Quotes around a whole value are removed here,
// unlike at the top, but "p"q stays literal.
TEST(ParseQueryStringTest, LogicTrees) {
  ExpectParses({
      {"or", "or=(a.eq.1,b.gt.2)", R"~(where or(a eq "1", b gt "2"))~"},
      {"wire example", "or=(a.eq.1,b.gt.2,and(c.is.null,d.in.(1,2)))",
       R"~(where or(a eq "1", b gt "2", and(c is "null", d in "(1,2)" ["1", "2"])))~"},
      {"and", "and=(a.gte.1,a.lte.5)", R"~(where and(a gte "1", a lte "5"))~"},
      {"not.or", "not.or=(a.eq.1,b.eq.2)", R"~(where not.or(a eq "1", b eq "2"))~"},
      {"not.and", "not.and=(a.eq.1)", R"~(where not.and(a eq "1"))~"},
      {"nested negated trees", "or=(not.and(a.eq.1,b.eq.2),not.or(c.eq.3),or(d.eq.4))",
       R"~(where or(not.and(a eq "1", b eq "2"), not.or(c eq "3"), or(d eq "4")))~"},
      {"negated filter", "or=(a.not.eq.1,b.not.in.(x))",
       R"~(where or(a not.eq "1", b not.in "(x)" ["x"]))~"},
      {"quoted values", R"~(or=(t.eq."a,b",t.eq."x\"y)",t.eq."p"q))~",
       R"~(where or(t eq "a,b", t eq "x"y)", t eq ""p"q"))~"},
      {"braces hold commas", R"~(or=(tags.cs.{a,b},meta.cs.{"k":"v,}"}))~",
       R"~(where or(tags cs "{a,b}", meta cs "{"k":"v,}"}"))~"},
      {"nested braces", "or=(m.cd.{{1,2},{3}})", R"~(where or(m cd "{{1,2},{3}}"))~"},
      {"quantified", "or=(a.like(any).{x*,y*},b.eq.1)",
       R"~(where or(a like(any) "{x*,y*}" ["x*", "y*"], b eq "1"))~"},
      {"fts config", "or=(body.fts(english).cat,body.plfts.dog)",
       R"~(where or(body fts(english) "cat", body plfts "dog"))~"},
      {"json path field", "or=(data->>k.eq.1,data->a.is.NULL)",
       R"~(where or(data->>k eq "1", data->a is "null"))~"},
      {"value with dots", "or=(v.eq.1.5,w.eq.)", R"~(where or(v eq "1.5", w eq ""))~"},
      {"embedded or", "chapters.or=(n.eq.1,n.eq.2)", R"~(chapters: where or(n eq "1", n eq "2"))~"},
      {"embedded not.and", "chapters.sections.not.and=(n.eq.1)",
       R"~(chapters.sections: where not.and(n eq "1"))~"},
      {"encoded, as the client sends it", "or=%28a.eq.1%2Cb.gt.2%29",
       R"~(where or(a eq "1", b gt "2"))~"},
  });
}

// Order, limit and offset are kept per scope. The order test expects a missing direction to become
// asc and quoted column names to keep their dots.
TEST(ParseQueryStringTest, OrderLimitOffsetAndWrites) {
  ExpectParses({
      {"directions and nulls", "order=a.asc,b.desc.nullsfirst,c.asc.nullslast",
       "order a.asc,b.desc.nullsfirst,c.asc.nullslast"},
      {"bare column", "order=a", "order a.asc"},
      {"nulls without direction", "order=a.nullslast", "order a.asc.nullslast"},
      {"json path and to-one embed", "order=data->a.asc,author(name).desc,author(m->>k)",
       "order data->a.asc,author(name).desc,author(m->>k).asc"},
      {"quoted column", R"~(order="weird.col".desc)~", "order weird.col.desc"},
      {"repeated order appends", "order=a.asc&order=b.desc", "order a.asc,b.desc"},
      {"embedded order", "chapters.order=n.desc&chapters.sections.order=n.asc",
       "chapters: order n.desc | chapters.sections: order n.asc"},
      {"limit and offset", "offset=10&limit=10", "limit 10 | offset 10"},
      {"zero", "limit=0&offset=0", "limit 0 | offset 0"},
      {"embedded limit and offset", "chapters.limit=3&chapters.offset=0&chapters.sections.limit=1",
       "chapters: limit 3 | chapters: offset 0 | chapters.sections: limit 1"},
      {"columns", R"~(columns=%22a%22%2C%22b+c%22)~", "columns[a|b c]"},
      {"on_conflict", "on_conflict=a,b", "on_conflict[a|b]"},
  });
}

// Only keys named in the set become arguments. They are stored after decoding but not parsed, so
// "eq.(" is kept as text. A reserved key such as limit still fills its field even when listed.
TEST(ParseQueryStringTest, RemoteProcedureArguments) {
  ExpectParses({
      {"GET arguments",
       "a=1&arr=%7B1%2C2%7D&s=a+b",
       R"~(arg a="1" | arg arr="{1,2}" | arg s="a b")~",
       {"a", "arr", "s"}},
      {"with select, filter, order and limit",
       "n=2&select=id&id=eq.1&order=id.asc&limit=1",
       R"~(select(id) | where id eq "1" | order id.asc | limit 1 | arg n="2")~",
       {"n"}},
      {"argument values are not parsed", "q=eq.%28", R"~(arg q="eq.(")~", {"q"}},
      {"repeated argument is kept", "a=1&a=2", R"~(arg a="1" | arg a="2")~", {"a"}},
      {"reserved keys win", "limit=3", "limit 3", {"limit"}},
      {"an argument name need not parse as a column", "a->=x", R"~(arg a->="x")~", {"a->"}},
  });
}

// Queries fully percent-encoded, the way a client sends them, checking that decoding happens
// before any splitting on commas or parentheses.
TEST(ParseQueryStringTest, WireExamples) {
  ExpectParses({
      {"select and comma value",
       "select=id%2Ctitle%2Cauthor%3Aauthors%21inner%28name%29%2C%22weird+col%22&a=eq.x%2Cy",
       R"~(select(id,title,author:authors!inner(name),weird col) | where a eq "x,y")~"},
      {"nested select", "select=*%2Cchapters%28*%2Csections%28*%29%29",
       "select(*,chapters(*,sections(*)))"},
      {"range", "select=*&offset=10&limit=10", "select(*) | limit 10 | offset 10"},
      {"referenced table",
       "select=*,chapters(*)&chapters.or=(n.eq.1)&chapters.order=n.asc&chapters.limit=3",
       R"~(select(*,chapters(*)) | chapters: where or(n eq "1") | chapters: order n.asc | chapters: limit 3)~"},
  });
}

TEST(ParseQueryStringTest, AlwaysHasTheTopScope) {
  // Each query is copied into a std::string. Even an empty query, or one naming only an embedded
  // scope, must yield the top scope, while select is set only when given.
  for (const std::string query : {"", "chapters.limit=1", "select=*"}) {
    const auto result = ParseQueryString(query);
    ASSERT_TRUE(result.ok()) << query;
    EXPECT_TRUE(result->scopes.contains(ScopePath{})) << query;
    EXPECT_EQ(result->select.has_value(), query == "select=*") << query;
  }
}

// Only a prefix of the message is pinned, so most cases check just which parameter failed and
// leave the position text free.
struct ErrorCase {
  std::string name;
  std::string query;
  std::string message_prefix;
};

// Every case must fail with PGRST100. The message names the parameter kind and quotes the failing
// value, and percent-encoding and UTF-8 checks come before any syntax checks.
TEST(ParseQueryStringTest, MalformedInputIsPgrst100) {
  const ErrorCase cases[] = {
      // The wire example, exactly.
      {"unknown operator", "a=eqq.1", R"~("failed to parse filter (eqq.1)" (line 1, column 4))~"},
      {"missing operator", "a=", R"~("failed to parse filter ()")~"},
      {"key without value", "a", R"~("failed to parse filter ()")~"},
      {"missing dot", "a=eq", R"~("failed to parse filter (eq)")~"},
      {"double not", "a=not.not.eq.1", R"~("failed to parse filter)~"},
      {"bad quantifier", "a=like(some).{a}", R"~("failed to parse filter)~"},
      {"quantifier on neq", "a=neq(any).{1}", R"~("failed to parse filter)~"},
      {"quantified value not a list", "a=eq(any).1", R"~("failed to parse filter)~"},
      {"empty fts config", "a=fts().x", R"~("failed to parse filter)~"},
      {"config on eq", "a=eq(english).x", R"~("failed to parse filter)~"},
      {"unclosed modifier", "a=fts(english.x", R"~("failed to parse filter)~"},
      {"in without parentheses", "a=in.1,2", R"~("failed to parse filter)~"},
      {"unterminated in", "a=in.(1,2", R"~("failed to parse filter)~"},
      {"text after in", "a=in.(1,2)x",
       R"~("failed to parse filter (in.(1,2)x)" (line 1, column 9))~"},
      {"is takes four words", "a=is.maybe", R"~("failed to parse filter)~"},
      {"trailing select comma", "select=id,", R"~("failed to parse select parameter (id,)")~"},
      {"unbalanced select", "select=id)", R"~("failed to parse select parameter)~"},
      {"unclosed embed", "select=a(b", R"~("failed to parse select parameter)~"},
      {"two join kinds", "select=a!inner!left(b)", R"~("failed to parse select parameter)~"},
      {"two hints", "select=a!x!y(b)", R"~("failed to parse select parameter)~"},
      {"count aggregate", "select=count()", R"~("failed to parse select parameter)~"},
      {"column aggregate", "select=total:price.sum()", R"~("failed to parse select parameter)~"},
      {"unterminated quote", R"~(select="abc)~", R"~("failed to parse select parameter)~"},
      {"empty quoted name", R"~(select="")~", R"~("failed to parse select parameter)~"},
      {"alias without name", "select=a:", R"~("failed to parse select parameter)~"},
      {"dangling arrow", "select=a->", R"~("failed to parse select parameter)~"},
      {"dangling cast", "select=a::", R"~("failed to parse select parameter)~"},
      {"spread without children", "select=...a", R"~("failed to parse select parameter)~"},
      {"aliased spread", "select=x:...a(b)", R"~("failed to parse select parameter)~"},
      {"text after star", "select=*x", R"~("failed to parse select parameter)~"},
      {"empty order", "order=", R"~("failed to parse order ()")~"},
      {"unknown direction", "order=a.up", R"~("failed to parse order (a.up)")~"},
      {"two directions", "order=a.asc.desc", R"~("failed to parse order)~"},
      {"direction after nulls", "order=a.nullsfirst.asc", R"~("failed to parse order)~"},
      {"two nulls orderings", "order=a.desc.nullsfirst.nullslast", R"~("failed to parse order)~"},
      {"trailing order comma", "order=a,", R"~("failed to parse order)~"},
      {"unclosed relation", "order=author(name", R"~("failed to parse order)~"},
      {"negative limit", "limit=-1", R"~("failed to parse limit parameter (-1)")~"},
      {"text limit", "limit=abc", R"~("failed to parse limit parameter)~"},
      {"empty limit", "limit=", R"~("failed to parse limit parameter)~"},
      {"limit beyond int64", "limit=99999999999999999999", R"~("failed to parse limit parameter)~"},
      {"fractional offset", "offset=1.5", R"~("failed to parse offset parameter)~"},
      {"tree without parentheses", "or=a.eq.1", R"~("failed to parse logic tree (a.eq.1)")~"},
      {"empty tree", "or=()", R"~("failed to parse logic tree)~"},
      {"unclosed tree", "or=(a.eq.1", R"~("failed to parse logic tree)~"},
      {"text after tree", "or=(a.eq.1))", R"~("failed to parse logic tree)~"},
      {"bad operator in tree", "or=(a.eqq.1)", R"~("failed to parse logic tree)~"},
      {"field without operator", "or=(a)", R"~("failed to parse logic tree)~"},
      {"unclosed nested tree", "or=(and(a.eq.1)", R"~("failed to parse logic tree)~"},
      {"unterminated brace", "or=(a.cs.{x,y)", R"~("failed to parse logic tree)~"},
      {"dangling key arrow", "data->=eq.1", R"~("failed to parse tree path (data->)")~"},
      {"empty key segment", "a..b=eq.1", R"~("failed to parse tree path)~"},
      {"empty key", "=eq.1", R"~("failed to parse tree path)~"},
      {"text after key json path", "data->a.b=eq.1", R"~("failed to parse tree path)~"},
      {"empty columns", "columns=", R"~("failed to parse columns parameter)~"},
      {"empty on_conflict name", "on_conflict=a,,b", R"~("failed to parse on_conflict parameter)~"},
      {"select twice", "select=a&select=b",
       R"~(query parameter "select" is given more than once)~"},
      {"limit twice", "chapters.limit=1&chapters.limit=2",
       R"~(query parameter "chapters.limit" is given more than once)~"},
      {"columns twice", "columns=a&columns=b", R"~(query parameter "columns")~"},
      {"bad escape", "a=eq.%zz", "invalid percent-encoding in the query string"},
      {"truncated escape", "a=eq.%", "invalid percent-encoding in the query string"},
      {"invalid UTF-8 key", "%C3=eq.1", "the query string is not valid UTF-8"},
      {"lone continuation bytes", "a=eq.%A9%A9", "the query string is not valid UTF-8"},
      {"raw invalid byte", "a=eq.\xFF", "the query string is not valid UTF-8"},
      {"surrogate", "a=eq.%ED%A0%80", "the query string is not valid UTF-8"},
      {"overlong", "select=%C0%AF", "the query string is not valid UTF-8"},
  };
  // An input that parses by mistake prints its rendering, so the failure shows what was accepted.
  for (const auto& c : cases) {
    const auto result = ParseQueryString(c.query);
    if (result.ok()) {
      ADD_FAILURE() << c.name << ": " << c.query << " parsed as " << Describe(*result);
      continue;
    }
    EXPECT_EQ(result.error().code, "PGRST100") << c.name;
    EXPECT_TRUE(result.error().message.starts_with(c.message_prefix))
        << c.name << ": " << result.error().message;
  }
}

TEST(ParseQueryStringTest, ErrorsLocateTheFault) {
  struct LocatedError {
    std::string query;
    std::string message;
    std::string details;
  };
  const LocatedError cases[] = {
      {"a=eqq.1", R"~("failed to parse filter (eqq.1)" (line 1, column 4))~",
       R"~(unknown operator "eqq")~"},
      // Columns count characters: "é" is one.
      {"select=%C3%A9,", R"~("failed to parse select parameter (é,)" (line 1, column 3))~",
       "expected a name, found end of input"},
      {"or=(a.eq.1,%0Ab.zz.2)",
       "\"failed to parse logic tree ((a.eq.1,\nb.zz.2))\" (line 2, column 5)",
       R"~(unknown operator "zz")~"},
      {"a=eq.1&b=eq.%FF", "the query string is not valid UTF-8", "parameter 2 of the query string"},
  };
  for (const auto& c : cases) {
    const auto result = ParseQueryString(c.query);
    ASSERT_FALSE(result.ok()) << c.query;
    EXPECT_EQ(result.error().message, c.message) << c.query;
    EXPECT_EQ(result.error().details.value_or(""), c.details) << c.query;
  }
}

// Wraps inner in depth copies of open and close: Nest("a(", "*", ")", 2) gives "a(a(*))". Passing
// "" for close leaves the input unclosed.
std::string Nest(const std::string& open, const std::string& inner, const std::string& close,
                 int depth) {
  std::string text;
  for (int i = 0; i < depth; ++i) text += open;
  text += inner;
  for (int i = 0; i < depth; ++i) text += close;
  return text;
}

// Depth kMaxQueryNesting must be accepted and one more level refused. The 100000-deep cases check
// that deep input is refused without exhausting the stack, including unclosed embeds. The outer
// "or=(" wraps the nested trees, and the test expects kMaxQueryNesting inner levels to pass.
TEST(ParseQueryStringTest, NestingIsCapped) {
  struct NestingCase {
    std::string name;
    std::string query;
    bool accepted;
  };
  const NestingCase cases[] = {
      {"embeds at the cap", "select=" + Nest("a(", "*", ")", kMaxQueryNesting), true},
      {"embeds past the cap", "select=" + Nest("a(", "*", ")", kMaxQueryNesting + 1), false},
      {"hostile embeds", "select=" + Nest("a(", "*", ")", 100000), false},
      {"unclosed hostile embeds", "select=" + Nest("a(", "", "", 100000), false},
      {"trees at the cap", "or=(" + Nest("or(", "a.eq.1", ")", kMaxQueryNesting) + ")", true},
      {"trees past the cap", "or=(" + Nest("or(", "a.eq.1", ")", kMaxQueryNesting + 1) + ")",
       false},
      {"hostile trees", "or=(" + Nest("not.and(", "a.eq.1", ")", 100000) + ")", false},
  };
  for (const auto& c : cases) {
    const auto result = ParseQueryString(c.query);
    EXPECT_EQ(result.ok(), c.accepted) << c.name;
    if (!result.ok()) {
      EXPECT_EQ(result.error().code, "PGRST100") << c.name;
    }
  }
}

// `count` copies of `item` joined by `separator`.
std::string Repeat(const std::string& item, size_t count, const std::string& separator) {
  std::string text;
  // The separator comes before every item but the first: Repeat("a", 3, ",") gives "a,a,a", and a
  // count of 0 gives "".
  for (size_t i = 0; i < count; ++i) text += (i == 0 ? "" : separator) + item;
  return text;
}

// The caps count across the whole request. 100 top order terms plus one in scope b make 101. 500
// filters inside one or-tree plus the tree itself make 501. 1000 columns inside embed b plus the
// embed itself make 1001. Each is one past its cap.
TEST(ParseQueryStringTest, SizeIsCapped) {
  struct SizeCase {
    std::string name;
    std::string query;
    bool accepted;
  };
  const SizeCase cases[] = {
      {"order terms at the cap", "order=" + Repeat("a.asc", kMaxQueryOrderTerms, ","), true},
      {"5,000 order terms", "order=" + Repeat("a.asc", 5000, ","), false},
      {"order terms over the cap across scopes",
       "order=" + Repeat("a", kMaxQueryOrderTerms, ",") + "&b.order=c", false},
      {"filters at the cap", Repeat("a=eq.1", kMaxQueryConditions, "&"), true},
      {"10,000 filters", Repeat("a=eq.1", 10000, "&"), false},
      {"filters inside one logic tree", "or=(" + Repeat("a.eq.1", kMaxQueryConditions, ",") + ")",
       false},
      {"select items at the cap", "select=" + Repeat("a", kMaxQuerySelectItems, ","), true},
      {"20,000 select columns", "select=" + Repeat("a", 20000, ","), false},
      {"select items inside embeds",
       "select=b(" + Repeat("a", kMaxQuerySelectItems, ",") + ")", false},
  };
  for (const auto& c : cases) {
    const auto result = ParseQueryString(c.query);
    EXPECT_EQ(result.ok(), c.accepted) << c.name;
    if (!result.ok()) {
      EXPECT_EQ(result.error().code, "PGRST100") << c.name;
    }
  }
}

// Each array is indexed by its enum's integer value, so the strings must follow the enumerators'
// declared order. "(given)" separates an explicit return from the default minimal.
std::string Describe(const Preferences& p) {
  const char* returns[] = {"minimal", "representation", "headers-only"};
  const char* counts[] = {"exact", "planned", "estimated"};
  const char* resolutions[] = {"none", "merge", "ignore"};
  std::string text = std::string("return=") + returns[static_cast<int>(p.return_kind)] +
                     (p.return_given ? "(given)" : "");
  if (p.count) text += std::string(" count=") + counts[static_cast<int>(*p.count)];
  text += std::string(" resolution=") + resolutions[static_cast<int>(p.resolution)];
  if (p.missing_default) text += " missing=default";
  if (p.rollback) text += " tx=rollback";
  if (p.handling_strict) text += " handling=strict";
  if (p.max_affected) text += " max-affected=" + std::to_string(*p.max_affected);
  return text;
}

// A repeated token's last value wins, so "tx=rollback, tx=commit" ends with no rollback. "return"
// without a value and "max-affected=-1" are ignored, as are unknown tokens.
TEST(ParsePreferTest, ReadsEveryToken) {
  struct PreferCase {
    std::string name;
    std::string header;
    std::string expected;
  };
  const PreferCase cases[] = {
      {"absent", "", "return=minimal resolution=none"},
      {"wire example", "count=exact, missing=default, return=representation",
       "return=representation(given) count=exact resolution=none missing=default"},
      {"no space after comma", "count=exact,return=minimal",
       "return=minimal(given) count=exact resolution=none"},
      {"planned", "count=planned", "return=minimal count=planned resolution=none"},
      {"estimated with spaces", " \tcount=estimated ,  return=headers-only ",
       "return=headers-only(given) count=estimated resolution=none"},
      {"merge", "resolution=merge-duplicates", "return=minimal resolution=merge"},
      {"ignore", "resolution=ignore-duplicates", "return=minimal resolution=ignore"},
      {"rollback", "tx=rollback", "return=minimal resolution=none tx=rollback"},
      {"max affected", "handling=strict, max-affected=5",
       "return=minimal resolution=none handling=strict max-affected=5"},
      {"unknown tokens and values ignored",
       "foo=bar, count=bogus, params=single-object, return, max-affected=-1, return=representation",
       "return=representation(given) resolution=none"},
      {"last one wins", "count=exact, count=planned, tx=rollback, tx=commit",
       "return=minimal count=planned resolution=none"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(Describe(ParsePrefer(c.header)), c.expected) << c.name;
  }
}

TEST(ParseAcceptTest, PicksWhatTheEngineCanProduce) {
  struct AcceptCase {
    std::string name;
    std::string header;
    AcceptKind kind;
    bool strip_nulls;
  };
  const AcceptCase cases[] = {
      {"absent", "", AcceptKind::kJsonArray, false},
      {"fetch default", "*/*", AcceptKind::kJsonArray, false},
      {"json", "application/json", AcceptKind::kJsonArray, false},
      {"json with charset, any case", "Application/JSON; charset=utf-8", AcceptKind::kJsonArray,
       false},
      {"single", "application/vnd.pgrst.object+json", AcceptKind::kSingleObject, false},
      {"single stripped", "application/vnd.pgrst.object+json;nulls=stripped",
       AcceptKind::kSingleObject, true},
      {"single stripped, quoted", "application/vnd.pgrst.object+json; nulls=\"stripped\"",
       AcceptKind::kSingleObject, true},
      {"array stripped", "application/vnd.pgrst.array+json;nulls=stripped", AcceptKind::kJsonArray,
       true},
      {"plain json ignores nulls", "application/json;nulls=stripped", AcceptKind::kJsonArray,
       false},
      {"csv", "text/csv", AcceptKind::kCsv, false},
      {"geojson", "application/geo+json", AcceptKind::kUnsupported, false},
      {"explain",
       R"~(application/vnd.pgrst.plan+text; for="application/json"; options=analyze|verbose;)~",
       AcceptKind::kUnsupported, false},
      {"first producible of a list", "application/geo+json, text/csv, application/json",
       AcceptKind::kCsv, false},
      {"quality decides", "text/csv;q=0.5, application/json", AcceptKind::kJsonArray, false},
      {"q=0 refuses", "application/json;q=0, text/csv;q=0.1", AcceptKind::kCsv, false},
      {"all refused", "*/*;q=0", AcceptKind::kUnsupported, false},
      {"browser navigation", "text/html,application/xhtml+xml,*/*;q=0.8", AcceptKind::kJsonArray,
       false},
  };
  for (const auto& c : cases) {
    const AcceptSpec accept = ParseAccept(c.header);
    EXPECT_EQ(accept.kind, c.kind) << c.name;
    EXPECT_EQ(accept.strip_nulls, c.strip_nulls) << c.name;
    // raw is compared only for unsupported results, where it must equal the header unchanged for
    // the error message.
    if (accept.kind == AcceptKind::kUnsupported) {
      EXPECT_EQ(accept.raw, c.header) << c.name;
    }
  }
}

}  // namespace
}  // namespace lumeric::rest
