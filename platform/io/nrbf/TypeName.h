#pragma once
// CLR type names as the binary formatter writes them, parsed structurally so that allow-lists compare
// whole names (generic arguments and their assemblies included) and nothing can hide inside one:
//   System.Collections.Generic.Dictionary`2[[System.String, mscorlib, ...],[System.Object, mscorlib, ...]]
//   System.Collections.Generic.KeyValuePair`2[[...],[...]][]
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace Engine::Nrbf {

// The core library's name as the formatter writes it for .NET Framework, Mono and (through type
// forwarding) .NET Core.
inline constexpr std::string_view CoreLibrary = "mscorlib, Version=4.0.0.0, Culture=neutral, PublicKeyToken=b77a5c561934e089";

struct TypeArgument;

struct TypeName {
    std::string name;                     // "System.Collections.Generic.List`1", nested types as "Outer+Inner"
    std::vector<TypeArgument> arguments;  // generic arguments, each assembly-qualified
    std::string arraySuffix;              // "", "[]", "[,]", "[][]", ...
};

struct TypeArgument {
    TypeName type;
    std::string assembly;
};

// Absent for anything that is not a well-formed name (unbalanced brackets, empty parts, unqualified
// generic arguments, nesting deeper than 16).
std::optional<TypeName> ParseTypeName(std::string_view text);
std::string FormatTypeName(const TypeName& type);

// mscorlib 2.0/4.0 and System.Private.CoreLib of any version.
bool IsCoreLibrary(std::string_view assembly);

// The name with every core-library assembly spelled as CoreLibrary; absent when it does not parse.
std::optional<std::string> CanonicalTypeName(std::string_view text);

// "[Name, Assembly]" as it appears inside a generic argument list.
std::string QualifiedArgument(std::string_view typeName, std::string_view assembly);

}  // namespace Engine::Nrbf
