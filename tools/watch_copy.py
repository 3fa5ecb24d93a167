#!/usr/bin/python3
"""Writes the watched copy of one teaching file: the same code, line for line, in the
namespace `watched` inside the file's own, with a report to common/watching.h at each
function's entry and return, before each statement, after each condition, after each
local gets a value, and at each record made, changed through a pointer or released;
its using-declarations of the console's reads and of the request loop name the ones
that tell what a request read. The build links both copies; the program runs the
watched one while its trace is on.

usage: watch_copy.py SOURCE OUTPUT --name NAME [--include DIR ...]

SOURCE is parsed by clang (libclang's Python bindings, Debian's python3-clang-14);
NAME is the file as positions name it (relative to the repository). What is inserted
never holds a line break, so that every position of the copy is the source's own.
A struct of the file gets a describer right after it, on its last line, for its
values. A construct it does not know stops it with the line. The build compiles the copy with common/watching.h included first (-include), which
costs no line either.
"""

import argparse
import os
import re
import sys

import clang.cindex as ci

K = ci.CursorKind
W = "::common::watching::"
FRAME = "Watch_Frame_"


class Copy:
    def __init__(self, path, text, tu):
        self.path = path
        self.text = text
        self.raw = text.encode()
        self.tu = tu
        self.inserts = []  # (byte offset, rank, order, text)
        self.order = 0
        self.conditional = self.preprocessor_blocks()

    # Where two insertions meet, the lower rank goes first: an inner expression's
    # closing before the outer one's.
    def insert(self, offset, text, rank=0):
        self.order += 1
        self.inserts.append((offset, rank, self.order, text))

    # Code between #if and #endif differs from build to build: left as it is, so that
    # every build reports the same steps.
    def preprocessor_blocks(self):
        blocks, starts, offset = [], [], 0
        for line in self.raw.split(b"\n"):
            word = line.strip()
            if re.match(rb"#\s*if", word) and not re.match(rb"#\s*if\s+0\b", word):
                starts.append(offset)
            elif re.match(rb"#\s*endif", word) and starts:
                start = starts.pop()
                if not starts:
                    blocks.append((start, offset + len(line)))
            offset += len(line) + 1
        return blocks

    def text_of(self, cursor):
        return self.raw[cursor.extent.start.offset:cursor.extent.end.offset].decode()

    def in_conditional(self, cursor):
        start = cursor.extent.start.offset
        return any(a <= start <= b for a, b in self.conditional)

    def mine(self, cursor):
        return cursor.location.file is not None and cursor.location.file.name == self.path

    # Where a statement ends: past its semicolon, which clang leaves out of most extents.
    def end_of(self, cursor):
        end = cursor.extent.end.offset
        at = end
        while at < len(self.raw) and self.raw[at:at + 1] in b" \t":
            at += 1
        if self.raw[at:at + 1] == b";":
            return at + 1
        if self.raw[end - 1:end] in (b";", b"}"):
            return end
        raise SystemExit(f"{self.path}:{cursor.extent.end.line}: no ';' after a statement")

    def write(self):
        out, last = [], 0
        for offset, _, _, text in sorted(self.inserts):
            out.append(self.raw[last:offset])
            assert "\n" not in text
            out.append(text.encode())
            last = offset
        out.append(self.raw[last:])
        return b"".join(out)


def children(cursor):
    return list(cursor.get_children())


def strip(cursor):
    while cursor.kind in (K.UNEXPOSED_EXPR, K.PAREN_EXPR) and len(children(cursor)) == 1:
        cursor = children(cursor)[0]
    return cursor


def assigned(copy, expression):
    """What an assignment statement changes: ("local", NAME) for a local or a field of
    one, ("heap", OBJECT, FIELD) for a field reached through a pointer, or None."""
    expression = strip(expression)
    if expression.kind not in (K.BINARY_OPERATOR, K.COMPOUND_ASSIGNMENT_OPERATOR):
        return None
    parts = children(expression)
    if len(parts) != 2:
        return None
    between = copy.raw[parts[0].extent.end.offset:parts[1].extent.start.offset].strip()
    if not re.fullmatch(rb"[-+*/%&|^]?=|<<=|>>=", between):
        return None
    target = strip(parts[0])
    if target.kind == K.MEMBER_REF_EXPR:
        inner = children(target)
        if inner and b"->" in copy.raw[inner[0].extent.end.offset:target.extent.end.offset]:
            return ("heap", copy.text_of(inner[0]), target.spelling)
    while target.kind == K.MEMBER_REF_EXPR and children(target):
        target = strip(children(target)[0])
    if target.kind == K.DECL_REF_EXPR and target.referenced is not None \
            and target.referenced.kind in (K.VAR_DECL, K.PARM_DECL):
        return ("local", target.spelling)
    return None


def called(cursor, name):
    cursor = strip(cursor)
    return cursor.kind == K.CALL_EXPR and cursor.spelling == name


class Watcher:
    def __init__(self, copy, name):
        self.copy = copy
        self.name = name

    def local(self, name, line):
        return f" {W}Local({line}, \"{name}\", {name});"

    def statement(self, stmt, braced, function):
        """Reports stmt, a statement of a block (braced) or a lone branch."""
        copy = self.copy
        if copy.in_conditional(stmt):
            return
        if stmt.kind in (K.CASE_STMT, K.DEFAULT_STMT):
            self.statement(children(stmt)[-1], True, function)
            return
        if stmt.kind == K.NULL_STMT:
            return
        line = stmt.extent.start.line
        start, end = stmt.extent.start.offset, copy.end_of(stmt)
        after, before = "", ""
        if stmt.kind == K.DECL_STMT:
            for var in children(stmt):
                if var.kind == K.VAR_DECL and any(c.kind != K.TYPE_REF and c.kind != K.NAMESPACE_REF
                                                  for c in children(var)):
                    after += self.local(var.spelling, line)
        elif stmt.kind.is_expression():
            change = assigned(copy, stmt)
            if change is not None and change[0] == "local":
                after += self.local(change[1], line)
            elif change is not None:
                _, target, field = change
                after += f" {W}Changed({target}, \"{field}\", {target}->{field});"
            elif called(stmt, "strcpy"):
                after += f" {W}Filled({copy.text_of(children(strip(stmt))[1])});"
            elif strip(stmt).kind == K.CXX_DELETE_EXPR:
                before += f"{W}Released({copy.text_of(children(strip(stmt))[0])}); "
        # An assertion is checked in some builds only: what it calls is not watched, so
        # that every build tells the same steps.
        quiet = copy.raw[start:start + 7] == b"assert("
        if quiet:
            before += f"{{ const {W}Quiet_T Watch_Quiet_; "
            after = " }" + after
        if stmt.kind != K.COMPOUND_STMT:
            if not braced:
                copy.insert(start, "{ ")
            copy.insert(start, f"{W}Line({line}); {before}")
            if after:
                copy.insert(end, after)
            if not braced:
                copy.insert(end, " }")
        self.inside(stmt, function)

    def condition(self, expression, line):
        copy = self.copy
        copy.insert(expression.extent.start.offset, f"{W}Condition({line}, static_cast<bool>(")
        copy.insert(expression.extent.end.offset, "))")

    def inside(self, stmt, function):
        kind = stmt.kind
        parts = children(stmt)
        line = stmt.extent.start.line
        if kind == K.COMPOUND_STMT:
            for part in parts:
                self.statement(part, True, function)
        elif kind == K.IF_STMT:
            if any(p.kind in (K.VAR_DECL, K.DECL_STMT) for p in parts):
                branches = [p for p in parts if p.kind not in (K.VAR_DECL, K.DECL_STMT)][1:]
            else:
                self.condition(parts[0], line)
                branches = parts[1:]
            for branch in branches:
                self.statement(branch, False, function)
        elif kind == K.WHILE_STMT:
            self.condition(parts[0], line)
            self.statement(parts[1], False, function)
        elif kind in (K.FOR_STMT, K.CXX_FOR_RANGE_STMT):
            self.statement(parts[-1], False, function)
        elif kind == K.SWITCH_STMT:
            self.statement(parts[-1], True, function)
        elif kind == K.RETURN_STMT and parts:
            self.copy.insert(parts[0].extent.start.offset, f"{FRAME}.Returns<{self.result_type(function)}>(")
            self.copy.insert(parts[0].extent.end.offset, ")")

    # The result type as the source writes it, so that it names the watched copy's own types.
    def result_type(self, function):
        written = self.copy.raw[function.extent.start.offset:function.location.offset].decode()
        written = re.sub(r"\[\[[^\]]*\]\]|\b(static|inline|constexpr)\b", "", written).strip()
        return written

    # Each new expression of the function hands its record to the watcher.
    def allocations(self, cursor):
        for child in cursor.walk_preorder():
            if child.kind == K.CXX_NEW_EXPR and not self.copy.in_conditional(child):
                written = self.copy.text_of(child)
                match = re.match(r"new\s+([A-Za-z_][A-Za-z_0-9:]*)\s*(\[)?", written)
                if not match:
                    raise SystemExit(f"{self.copy.path}:{child.extent.start.line}: a new expression not understood")
                kind = match.group(1) + ("[]" if match.group(2) else "")
                self.copy.insert(child.extent.start.offset, f"{W}Made(")
                self.copy.insert(child.extent.end.offset, f", \"{kind}\")", rank=-1)

    def function(self, function):
        body = [c for c in children(function) if c.kind == K.COMPOUND_STMT]
        if not body:
            return
        body = body[0]
        named = [p for p in function.get_arguments() if p.spelling]
        arguments = ", ".join(f"{W}Named(\"{p.spelling}\", {p.spelling})" for p in named)
        line = function.extent.start.line
        site = f"{{\"{self.name}\", \"{function.spelling}\", {line}}}"
        self.copy.insert(body.extent.start.offset + 1,
                         f" static {W}Site_T Watch_Site_{site}; const {W}Frame_T {FRAME}(Watch_Site_, "
                         f"[&] {{ return ::std::array<::common::Named_T, {len(named)}>{{{{{arguments}}}}}; }});")
        self.inside(body, function)
        self.allocations(body)


def describer(struct):
    fields = [f for f in children(struct) if f.kind == K.FIELD_DECL]
    name = struct.spelling
    body = " ".join(f"Fields.Field(\"{f.spelling}\", Value.{f.spelling});" for f in fields)
    return (f"[[maybe_unused]] inline void Watch_Describe({W}Fields_T &Fields, const {name} &Value) "
            f"{{ {body} }}")


def namespaces(copy, cursor, found):
    """Every namespace of the file, the nested ones too."""
    for child in children(cursor):
        if not copy.mine(child):
            continue
        if child.kind == K.NAMESPACE:
            found.append(child)
            namespaces(copy, child, found)


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("source")
    parser.add_argument("output")
    parser.add_argument("--name", required=True)
    parser.add_argument("--include", action="append", default=[])
    options = parser.parse_args()
    text = open(options.source, encoding="utf-8").read()
    arguments = ["-xc++", "-std=c++20"] + [f"-I{d}" for d in options.include]
    tu = ci.Index.create().parse(options.source, args=arguments)
    errors = [d for d in tu.diagnostics if d.severity >= ci.Diagnostic.Error]
    if errors:
        for d in errors:
            print(f"watch_copy.py: {d}", file=sys.stderr)
        return 1
    copy = Copy(options.source, text, tu)
    watcher = Watcher(copy, options.name)
    spaces = []
    namespaces(copy, tu.cursor, spaces)
    outer = [n for n in spaces if n.semantic_parent.kind == K.TRANSLATION_UNIT]
    if not outer:
        raise SystemExit(f"{options.source}: no namespace to watch")
    # The console's reads and the loop that tell whoever watches what they read.
    for name in ("Loop", "Read_Number", "Read_Word"):
        for match in re.finditer(rb"\busing common::" + name.encode() + rb";", copy.raw):
            copy.insert(match.start() + len(b"using common::"), "watching::")
    for space in outer:  # namespace skelvar { ... } becomes skelvar::watched
        opening = copy.raw.index(b"{", space.extent.start.offset)
        copy.insert(opening + 1, " namespace watched {")
        copy.insert(space.extent.end.offset - 1, "} ")
    for space in spaces:
        for child in children(space):
            if not copy.mine(child):
                continue
            if child.kind == K.FUNCTION_DECL and child.is_definition():
                watcher.function(child)
            elif child.kind == K.STRUCT_DECL and child.is_definition():
                copy.insert(copy.end_of(child), " " + describer(child))
    result = copy.write()
    os.makedirs(os.path.dirname(os.path.abspath(options.output)), exist_ok=True)
    with open(options.output, "wb") as out:
        out.write(result)
    return 0


if __name__ == "__main__":
    sys.exit(main())
