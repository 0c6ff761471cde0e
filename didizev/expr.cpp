/*
 * Turns a short expression text into a Value in three steps: Lex cuts it into tokens, Parser
 * builds a tree of constant nodes from them, and Evaluate walks that tree with an optional
 * FieldLookup. The tree keeps no data-set state, so one parsed Expr can be evaluated again and
 * again, reading the fields anew each time. All three steps report failure by throwing ExprError
 * through Fail; Parse and Eval catch it and turn it into nullopt and a message.
 */
#include "didizev/expr.h"

#include <algorithm>
#include <cctype>

#include "didizev/decimal.h"
#include "didizev/text.h"

namespace didizev {

// The default knows no method name, so Evaluate refuses every ::Name(...) call on a data set that
// does not override this.
std::optional<Value> FieldLookup::Method(std::string_view, const std::vector<Value>&) { return std::nullopt; }

namespace {

// Failures inside the reader travel as this and are caught at its edge.
struct ExprError {
    std::string message;
};

// Being noreturn spares the callers a dummy value: in Lex, `kind` counts as set after the word
// chain, and the last cases of Primary cannot fall out of their switch.
[[noreturn]] void Fail(std::string message) { throw ExprError{std::move(message)}; }

enum class Tok {
    End, Number, Text, Ident, True, False, And, Or, Not,
    LBrace, RBrace, Pipe, Comma, LParen, RParen, Colon, DColon,
    Plus, Minus, Star, Slash, Eq, EqEq, Ne, Lt, Le, Gt, Ge, Dollar,
};

struct Token {
    Tok kind;
    std::string text;
};

// Each round skips one blank or takes one token, and the order of the branches decides what a dot
// means: before a digit it starts a number, otherwise it opens a word such as .AND.
std::vector<Token> Lex(std::string_view s) {
    std::vector<Token> out;
    auto isIdent = [](char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_'; };
    for (std::size_t i = 0; i < s.size();) {
        const char c = s[i];
        const char next = i + 1 < s.size() ? s[i + 1] : '\0';
        if (c == ' ' || c == '\t' || c == '\r' || c == '\n') {
            ++i;
        } else if (std::isdigit(static_cast<unsigned char>(c)) || (c == '.' && std::isdigit(static_cast<unsigned char>(next)))) {
            std::size_t j = i;
            while (j < s.size() && std::isdigit(static_cast<unsigned char>(s[j]))) ++j;
            // The dot joins the number only when a digit follows it. In 1.AND.2 the number ends at
            // 1 and the dot is left to open .AND., while 1.5 stays one token.
            if (j < s.size() && s[j] == '.' && j + 1 < s.size() && std::isdigit(static_cast<unsigned char>(s[j + 1]))) {
                ++j;
                while (j < s.size() && std::isdigit(static_cast<unsigned char>(s[j]))) ++j;
            }
            out.push_back({Tok::Number, std::string(s.substr(i, j - i))});
            i = j;
        } else if (c == '\'' || c == '"') {
            const std::size_t end = s.find(c, i + 1);
            if (end == std::string_view::npos) Fail("unterminated text");
            // A quote has no escape, but the other quote character may stand inside, so "it's" is
            // one text. 'a''b' becomes two Text tokens, which Whole then refuses.
            out.push_back({Tok::Text, std::string(s.substr(i + 1, end - i - 1))});
            i = end + 1;
        } else if (c == '.') {
            const std::size_t end = s.find('.', i + 1);
            // Without a closing dot the word is empty and matches nothing below, so Fail is
            // reached before `end + 1` could wrap round to 0.
            const std::string word = end == std::string_view::npos ? "" : Upper(s.substr(i + 1, end - i - 1));
            Tok kind;
            if (word == "T" || word == "Y") kind = Tok::True;
            else if (word == "F" || word == "N") kind = Tok::False;
            else if (word == "AND") kind = Tok::And;
            else if (word == "OR") kind = Tok::Or;
            else if (word == "NOT") kind = Tok::Not;
            else Fail("unknown word after \".\"");
            out.push_back({kind, word});
            i = end + 1;
        } else if (std::isalpha(static_cast<unsigned char>(c)) || c == '_') {
            std::size_t j = i;
            while (j < s.size() && isIdent(s[j])) ++j;
            out.push_back({Tok::Ident, std::string(s.substr(i, j - i))});
            i = j;
        } else {
            struct Op {
                std::string_view text;
                Tok kind;
            };
            // The first match wins, so an operator of two characters must stand before the one
            // that begins it. With < ahead of <=, the text 1<=2 would give Lt and then Eq.
            static const Op ops[] = {
                {"::", Tok::DColon}, {"==", Tok::EqEq}, {"!=", Tok::Ne}, {"<>", Tok::Ne}, {"<=", Tok::Le},
                {">=", Tok::Ge},     {"{", Tok::LBrace}, {"}", Tok::RBrace}, {"|", Tok::Pipe}, {",", Tok::Comma},
                {"(", Tok::LParen},  {")", Tok::RParen}, {":", Tok::Colon},  {"+", Tok::Plus}, {"-", Tok::Minus},
                {"*", Tok::Star},    {"/", Tok::Slash},  {"=", Tok::Eq},     {"#", Tok::Ne},   {"<", Tok::Lt},
                {">", Tok::Gt},      {"$", Tok::Dollar}, {"!", Tok::Not},
            };
            bool matched = false;
            for (const Op& op : ops) {
                if (s.substr(i, op.text.size()) == op.text) {
                    out.push_back({op.kind, std::string(op.text)});
                    i += op.text.size();
                    matched = true;
                    break;
                }
            }
            if (!matched) Fail(std::string("unexpected character \"") + c + "\"");
        }
    }
    // The End token lets Peek go without a bounds check. Primary steps past it only on its way to
    // Fail, so nothing is read beyond it.
    out.push_back({Tok::End, ""});
    return out;
}

}  // namespace

// One node of the tree, where `kind` tells which members count: `literal` for Literal, `name` for
// Field and Method, `op` for Unary and Binary. `children` holds array elements, method arguments,
// or one or two operands. Parents hold nodes as const, so a node must be complete before it is
// linked.
struct Expr::Node {
    enum class Kind { Literal, Array, Field, Method, Unary, Binary } kind;
    Value literal;
    std::string name;
    Tok op = Tok::End;
    std::vector<std::shared_ptr<const Node>> children;
    int height = 1;  // levels of nodes below and including this one
};

namespace {

using Node = Expr::Node;
using NodePtr = std::shared_ptr<const Node>;

// Bounds two separate things: the nesting open while Parser reads (depth_) and the height of the
// finished tree, which Evaluate and the destructors descend recursively.
constexpr int kMaxDepth = 1000;  // outside text must not exhaust the stack

std::shared_ptr<Node> MakeNode(Node::Kind kind) {
    auto n = std::make_shared<Node>();
    n->kind = kind;
    return n;
}

// Gives a node its children; a tree too tall to evaluate (and free) without
// deep recursion is refused.
std::shared_ptr<Node> WithChildren(std::shared_ptr<Node> n, std::vector<NodePtr> children) {
    // Chains such as 1+1+1 are built in a loop without parser nesting, yet each operator adds a
    // level: that one has height 3. A chain of 1000 terms still passes and one of 1001 is refused
    // here.
    for (const NodePtr& c : children) n->height = std::max(n->height, c->height + 1);
    if (n->height > kMaxDepth) Fail("expression nested too deeply");
    n->children = std::move(children);
    return n;
}

// Recursive descent with one method per precedence level, from loosest to tightest: Or, And, Not,
// Comparison, Sum, Product, Sign, Primary. Each level fetches its operands from the next tighter
// one, so in 1 + 2 * 3 Sum receives 1 and the finished product. The object serves one parse; after
// a failure pos_ and depth_ stay where they were.
class Parser {
public:
    explicit Parser(std::vector<Token> tokens) : t_(std::move(tokens)) {}

    NodePtr Whole() {
        NodePtr root;
        // Looking one token ahead is in range, because at least End follows a brace. Only the
        // outermost brace can open the block form; further in, Primary reads a brace as an array
        // and the pipe is refused.
        if (Peek().kind == Tok::LBrace && t_[pos_ + 1].kind == Tok::Pipe) {
            pos_ += 2;
            // Must be set before the body is read, since Primary compares names with it. Both
            // sides go through Upper, so DS:name works with a parameter written ds.
            param_ = Upper(Expect(Tok::Ident, "a parameter name").text);
            Expect(Tok::Pipe, "\"|\"");
            root = Or();
            Expect(Tok::RBrace, "\"}\"");
        } else {
            root = Or();
        }
        // Refuses what is left after a complete expression, such as the second number in 1 2.
        if (Peek().kind != Tok::End) Fail("unexpected \"" + Peek().text + "\"");
        return root;
    }

private:
    const Token& Peek() const { return t_[pos_]; }
    bool Accept(Tok kind) {
        if (Peek().kind != kind) return false;
        ++pos_;
        return true;
    }
    const Token& Expect(Tok kind, const char* what) {
        if (Peek().kind != kind) Fail(std::string("expected ") + what);
        return t_[pos_++];
    }

    NodePtr Binary(Tok op, NodePtr l, NodePtr r) {
        auto n = std::make_shared<Node>();
        n->kind = Node::Kind::Binary;
        n->op = op;
        return WithChildren(n, {std::move(l), std::move(r)});
    }

    NodePtr Unary(Tok op, NodePtr child) {
        auto n = std::make_shared<Node>();
        n->kind = Node::Kind::Unary;
        n->op = op;
        return WithChildren(n, {std::move(child)});
    }

    // The loop makes equal operators group from the left, as in the other binary levels: 10 - 3 -
    // 2 is read as (10 - 3) - 2 and gives 5.
    NodePtr Or() {
        NodePtr l = And();
        while (Accept(Tok::Or)) l = Binary(Tok::Or, l, And());
        return l;
    }
    NodePtr And() {
        NodePtr l = Not();
        while (Accept(Tok::And)) l = Binary(Tok::And, l, Not());
        return l;
    }
    // Binds looser than the comparisons, so .NOT. 1 = 2 negates the whole comparison and gives .T.
    NodePtr Not() {
        if (Accept(Tok::Not)) return Nested([&] { return Unary(Tok::Not, Not()); });
        return Comparison();
    }
    // All comparison operators share this level: 1 < 2 = .T. first compares the numbers, then
    // their logical result with .T.
    NodePtr Comparison() {
        NodePtr l = Sum();
        for (;;) {
            const Tok op = Peek().kind;
            if (op != Tok::Eq && op != Tok::EqEq && op != Tok::Ne && op != Tok::Lt && op != Tok::Le &&
                op != Tok::Gt && op != Tok::Ge && op != Tok::Dollar)
                return l;
            ++pos_;
            l = Binary(op, l, Sum());
        }
    }
    NodePtr Sum() {
        NodePtr l = Product();
        for (Tok op; (op = Peek().kind) == Tok::Plus || op == Tok::Minus;) {
            ++pos_;
            l = Binary(op, l, Product());
        }
        return l;
    }
    NodePtr Product() {
        NodePtr l = Sign();
        for (Tok op; (op = Peek().kind) == Tok::Star || op == Tok::Slash;) {
            ++pos_;
            l = Binary(op, l, Sign());
        }
        return l;
    }
    NodePtr Sign() {
        if (Accept(Tok::Minus)) return Nested([&] { return Unary(Tok::Minus, Sign()); });
        // A leading plus leaves no node, so evaluation neither sees it nor checks the kind of its
        // operand. It still goes through Nested, because a long row of signs recurses here.
        if (Accept(Tok::Plus)) return Nested([&] { return Sign(); });
        return Primary();
    }

    // Counts the constructs open while f runs. Parentheses add no tree level, so the height check
    // alone would not notice them. A throw from f skips the decrement, which does not matter
    // because it ends the whole parse.
    template <typename F>
    NodePtr Nested(F&& f) {
        if (++depth_ > kMaxDepth) Fail("expression nested too deeply");
        NodePtr n = f();
        --depth_;
        return n;
    }

    NodePtr Primary() {
        const Token tok = Peek();
        ++pos_;
        switch (tok.kind) {
            case Tok::Number: {
                auto n = MakeNode(Node::Kind::Literal);
                n->literal = Decimal::Parse(tok.text).value_or(Decimal());
                return n;
            }
            case Tok::Text: {
                auto n = MakeNode(Node::Kind::Literal);
                n->literal = Value(tok.text);
                return n;
            }
            case Tok::True:
            case Tok::False: {
                auto n = MakeNode(Node::Kind::Literal);
                n->literal = Value(tok.kind == Tok::True);
                return n;
            }
            case Tok::LParen: {
                NodePtr inner = Nested([&] { return Or(); });
                Expect(Tok::RParen, "\")\"");
                return inner;
            }
            case Tok::LBrace: return Nested([&] { return ArrayLiteral(); });
            case Tok::DColon: return Member();
            case Tok::Ident: {
                const std::string upper = Upper(tok.text);
                // Comes before the tests for NIL and the block parameter, so a bare name followed
                // by a parenthesis is refused whatever it is. Method calls get in through Member
                // instead.
                if (Peek().kind == Tok::LParen) Fail("function calls are not allowed: " + tok.text);
                // The untouched default Value of `literal` serves as NIL, here and for the empty
                // places of an array.
                if (upper == "NIL") return MakeNode(Node::Kind::Literal);
                if (!param_.empty() && upper == param_ && Accept(Tok::Colon)) return Member();
                Fail("unknown name: " + tok.text);
            }
            default: Fail(tok.kind == Tok::End ? "unexpected end of expression" : "unexpected \"" + tok.text + "\"");
        }
    }

    // After "{": elements up to "}"; an empty place between commas is NIL.
    NodePtr ArrayLiteral() {
        auto n = std::make_shared<Node>();
        n->kind = Node::Kind::Array;
        if (Accept(Tok::RBrace)) return n;
        std::vector<NodePtr> elements;
        for (;;) {
            const Tok k = Peek().kind;
            // A comma or closing brace where an element should start marks an empty place, and the
            // token itself is left for the checks below. {1,,3} has three elements, {1,} has 1 and
            // NIL, and {,} has two NILs.
            elements.push_back(k == Tok::Comma || k == Tok::RBrace ? MakeNode(Node::Kind::Literal) : Or());
            if (Accept(Tok::RBrace)) return WithChildren(n, std::move(elements));
            Expect(Tok::Comma, "\",\" or \"}\"");
        }
    }

    // After "::" or "ds:": a field name, or a method name and its arguments.
    NodePtr Member() {
        // The name keeps the spelling of the text; matching it, letter case included, is up to the
        // FieldLookup.
        const std::string name = Expect(Tok::Ident, "a field name").text;
        // The parenthesis alone separates the two: ::total builds a Field node and ::total() a
        // Method node without arguments.
        if (!Accept(Tok::LParen)) {
            auto n = MakeNode(Node::Kind::Field);
            n->name = name;
            return n;
        }
        auto n = std::make_shared<Node>();
        n->kind = Node::Kind::Method;
        n->name = name;
        if (Accept(Tok::RParen)) return n;
        std::vector<NodePtr> args;
        do {
            args.push_back(Nested([&] { return Or(); }));
        } while (Accept(Tok::Comma));
        Expect(Tok::RParen, "\")\"");
        return WithChildren(n, std::move(args));
    }

    std::vector<Token> t_;
    std::size_t pos_ = 0;
    int depth_ = 0;
    std::string param_;
};

const char* KindName(const Value& v) {
    switch (v.GetKind()) {
        case Kind::Nil: return "NIL";
        case Kind::Text:
        case Kind::Blob: return "text";
        case Kind::Number: return "number";
        case Kind::Date: return "date";
        case Kind::Logical: return "logical";
        case Kind::Array: return "array";
        case Kind::Object: return "object";
        case Kind::Block: return "code block";
    }
    return "value";
}

[[noreturn]] void Mismatch(const char* op, const Value& a, const Value& b) {
    Fail(std::string("operator ") + op + " does not take " + KindName(a) + " and " + KindName(b));
}

// NIL may be compared with any kind and equals only NIL; otherwise different kinds are an error,
// not merely unequal. When not `exact`, the right text's length decides how much is compared:
// 'abc' = 'ab' holds, 'ab' = 'abc' does not, and an empty right text matches every text.
bool Equal(const Value& a, const Value& b, bool exact, const char* op) {
    if (a.IsNil() || b.IsNil()) return a.IsNil() && b.IsNil();
    if (a.GetKind() != b.GetKind()) Mismatch(op, a, b);
    if (a.IsText() && !exact) return a.Text().compare(0, b.Text().size(), b.Text()) == 0;
    return a == b;
}

// Stricter than Equal: NIL, arrays and the other kinds without an order are refused even when both
// sides have the same kind.
std::weak_ordering Order(const Value& a, const Value& b, const char* op) {
    const bool comparable = a.GetKind() == b.GetKind() &&
                            (a.IsText() || a.IsNumber() || a.IsDate() || a.IsLogical());
    if (!comparable) Mismatch(op, a, b);
    return Compare(a, b);
}

// Number pairs are settled first, with the default case standing for division, as Evaluate sends
// only the four arithmetic operators here. A date and a number may be added in either order, but
// number - date falls through to Mismatch.
Value Arithmetic(Tok op, const Value& a, const Value& b) {
    if (a.IsNumber() && b.IsNumber()) {
        switch (op) {
            case Tok::Plus: return a.Number() + b.Number();
            case Tok::Minus: return a.Number() - b.Number();
            case Tok::Star: return a.Number() * b.Number();
            default: {
                std::optional<Decimal> q = Decimal::Divide(a.Number(), b.Number());
                if (!q) Fail("division by zero");
                return *q;
            }
        }
    }
    if (op == Tok::Plus && a.IsText() && b.IsText()) return a.Text() + b.Text();
    if (op == Tok::Plus && a.IsDate() && b.IsNumber()) return a.AsDate() + b.Number().ToInt64();
    if (op == Tok::Plus && a.IsNumber() && b.IsDate()) return b.AsDate() + a.Number().ToInt64();
    if (op == Tok::Minus && a.IsDate() && b.IsNumber()) return a.AsDate() - b.Number().ToInt64();
    if (op == Tok::Minus && a.IsDate() && b.IsDate()) return Value(a.AsDate() - b.AsDate());
    static const char* names[] = {"+", "-", "*", "/"};
    Mismatch(names[op == Tok::Plus ? 0 : op == Tok::Minus ? 1 : op == Tok::Star ? 2 : 3], a, b);
}

// Nothing is converted to a logical: 1 .AND. .T. is an error.
bool Logical(const Value& v, const char* op) {
    if (!v.IsLogical()) Fail(std::string("operator ") + op + " needs a logical value, not " + KindName(v));
    return v.Logical();
}

// Works out children before their parent and lets Fail leave the whole recursion at once. Without
// `data`, literals and operators still work, while a field or method counts as unknown.
Value Evaluate(const Node& n, FieldLookup* data) {
    switch (n.kind) {
        case Node::Kind::Literal: return n.literal;
        case Node::Kind::Array: {
            Array elements;
            for (const NodePtr& c : n.children) elements.push_back(Evaluate(*c, data));
            return Value::MakeArray(std::move(elements));
        }
        case Node::Kind::Field: {
            std::optional<Value> v = data ? data->Field(n.name) : std::nullopt;
            if (!v) Fail("unknown field: " + n.name);
            return *v;
        }
        case Node::Kind::Method: {
            std::vector<Value> args;
            for (const NodePtr& c : n.children) args.push_back(Evaluate(*c, data));
            std::optional<Value> v = data ? data->Method(n.name, args) : std::nullopt;
            if (!v) Fail("unknown method: " + n.name);
            return *v;
        }
        case Node::Kind::Unary: {
            const Value v = Evaluate(*n.children[0], data);
            if (n.op == Tok::Not) return !Logical(v, ".NOT.");
            if (!v.IsNumber()) Fail(std::string("operator - does not take ") + KindName(v));
            return -v.Number();
        }
        case Node::Kind::Binary: break;
    }
    const Value a = Evaluate(*n.children[0], data);
    // The right side is evaluated only when the left one leaves the answer open, and .OR. below
    // does the same. With ::n at 0, ::n != 0 .AND. 10 / ::n > 1 gives .F. and never divides. A
    // right side that is skipped is not checked for its kind either.
    if (n.op == Tok::And) return Logical(a, ".AND.") && Logical(Evaluate(*n.children[1], data), ".AND.");
    if (n.op == Tok::Or) return Logical(a, ".OR.") || Logical(Evaluate(*n.children[1], data), ".OR.");
    const Value b = Evaluate(*n.children[1], data);
    switch (n.op) {
        case Tok::Eq: return Equal(a, b, false, "=");
        case Tok::EqEq: return Equal(a, b, true, "==");
        // The negation of =, so it also compares by beginning: 'abc' != 'ab' is .F.
        case Tok::Ne: return !Equal(a, b, false, "!=");
        case Tok::Lt: return Order(a, b, "<") < 0;
        case Tok::Le: return Order(a, b, "<=") <= 0;
        case Tok::Gt: return Order(a, b, ">") > 0;
        case Tok::Ge: return Order(a, b, ">=") >= 0;
        case Tok::Dollar:
            if (!a.IsText() || !b.IsText()) Mismatch("$", a, b);
            // The left text is sought in the right one: 'b' $ 'abc' is .T., and an empty left text
            // is found in every text.
            return b.Text().find(a.Text()) != std::string::npos;
        default: return Arithmetic(n.op, a, b);
    }
}

}  // namespace

// Only ExprError is caught; other exceptions, such as a failed allocation, pass to the caller.
// `error` is written on failure alone, so an older message survives a success.
std::optional<Expr> Expr::Parse(std::string_view text, std::string* error) {
    try {
        Expr e;
        e.root_ = Parser(Lex(text)).Whole();
        return e;
    } catch (const ExprError& failure) {
        if (error) *error = failure.message;
        return std::nullopt;
    }
}

// Needs an Expr that came from Parse, since root_ is followed without a null check. Copies of an
// Expr share the same constant tree.
std::optional<Value> Expr::Eval(FieldLookup* data, std::string* error) const {
    try {
        return Evaluate(*root_, data);
    } catch (const ExprError& failure) {
        if (error) *error = failure.message;
        return std::nullopt;
    }
}

std::optional<Value> EvalText(std::string_view text, FieldLookup* data, std::string* error) {
    std::optional<Expr> e = Expr::Parse(text, error);
    if (!e) return std::nullopt;
    return e->Eval(data, error);
}

}  // namespace didizev
