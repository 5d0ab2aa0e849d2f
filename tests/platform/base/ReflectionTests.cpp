/*
 * Registers small fixture types with the type registry, then checks what it records about them and
 * how JSON is read into their fields. Each test calls its register function first, so it can run
 * alone, and that function adds the types as a named module. Reading goes through a ReadContext,
 * whose name opens every error message, followed by the path of the field and the problem. The
 * later tests cover number ranges and the checks declared beside a field, such as Range or
 * Required.
 */
#include "platform/base/Reflection.h"

#include <gtest/gtest.h>

using namespace Engine;

namespace ReflectionFixture {
struct Marker : Object {};
struct SpecialMarker : Marker {};
struct IShape : Object {
    virtual ~IShape() = default;
};
// The gap between 0 and 5 makes a value differ from its position in the list, so mixing the two up
// would show.
enum class Kind { Round = 0, Square = 5 };
struct Inner {
    int count = 0;
    std::vector<float> weights;
};
struct Base : IShape {
    std::string title;
};
struct Derived : Base {
    int size = 0;
    Kind kind = Kind::Round;
    Inner inner;
    std::shared_ptr<Derived> other;
};

// Several tests call this in one process, so registering the module again has to be harmless. The
// order matters: one test expects Marker first and Derived last among the module's types.
void Register() {
    RegisterBaseTypes();
    TypeRegistry::Instance().RegisterModule("ReflectionFixture", [](TypeRegistry& r) {
        r.Register<Marker>("Fixture.Marker").Base<Object>().AttributeType();
        r.Register<SpecialMarker>("Fixture.SpecialMarker").Base<Marker>().AttributeType();
        r.Register<IShape>("Fixture.IShape").Interface();
        r.RegisterEnum<Kind>("Fixture.Kind", {{"Round", 0}, {"Square", 5}});
        r.Register<Inner>("Fixture.Inner").Field("count", &Inner::count).Field("weights", &Inner::weights);
        // The attribute sits on Base only and is a SpecialMarker, so finding Marker on Derived
        // takes both inheritance and a subclass match.
        r.Register<Base>("Fixture.Base").Base<Object>().Implements<IShape>().Attribute<SpecialMarker>().Field("title", &Base::title);
        r.Register<Derived>("Fixture.Derived")
            .Base<Base>()
            .Field("size", &Derived::size)
            .Field("kind", &Derived::kind)
            .Field("inner", &Derived::inner)
            .Field("other", &Derived::other);
    });
}
}  // namespace ReflectionFixture

using namespace ReflectionFixture;

TEST(Reflection, RecordsModulesClassesFieldsAndAttributes) {
    Register();
    auto& r = TypeRegistry::Instance();
    const TypeInfo& derived = r.Get<Derived>();
    EXPECT_EQ(derived.fullName, "Fixture.Derived");
    EXPECT_EQ(derived.name, "Derived");
    EXPECT_EQ(derived.module, "ReflectionFixture");
    EXPECT_TRUE(derived.IsA(r.Get<IShape>()));
    EXPECT_TRUE(derived.IsSubclassOf(r.Get<Base>()));
    EXPECT_FALSE(derived.IsSubclassOf(r.Get<IShape>()));  // interfaces are not base classes
    EXPECT_TRUE(derived.HasAttribute(r.Get<Marker>()));   // inherited, and a subclass of Marker
    EXPECT_FALSE(r.Get<Inner>().HasAttribute(r.Get<Marker>()));
    EXPECT_TRUE(r.Get<IShape>().isAbstract);
    EXPECT_TRUE(derived.factory != nullptr);
    std::vector<std::string> names;
    // Inherited fields come first, then the type's own in the order they were registered; each is
    // listed with its registered type name.
    for (auto [decl, f] : derived.AllFields()) names.push_back(f->name + ":" + f->typeName);
    EXPECT_EQ(names, (std::vector<std::string>{"title:string", "size:int", "kind:Fixture.Kind", "inner:Fixture.Inner",
                                               "other:Fixture.Derived"}));
    std::vector<std::string> order;
    for (auto* t : r.TypesOf("ReflectionFixture")) order.push_back(t->name);
    EXPECT_EQ(order.front(), "Marker");  // declaration order
    EXPECT_EQ(order.back(), "Derived");
    EXPECT_EQ(r.FindByName("Derived"), &derived);
}

TEST(Reflection, ReadsJsonIntoFieldsAndCopiesThem) {
    Register();
    Derived d;
    ReadContext ctx("d.json");
    // Square is given by name and has to arrive as the enum value 5; the nested object fills the
    // Inner struct through that type's own registered fields.
    ReadObjectFields(d, nlohmann::json::parse(R"({"title": "box", "size": 3, "kind": "Square",
                                                  "inner": {"count": 2, "weights": [0.5, 1.5]}})"), ctx);
    EXPECT_EQ(d.title, "box");
    EXPECT_EQ(d.size, 3);
    EXPECT_EQ(d.kind, Kind::Square);
    EXPECT_EQ(d.inner.weights, (std::vector<float>{0.5f, 1.5f}));

    Derived copy;
    CopyContext cc;
    CopyObjectFields(d, copy, cc);
    EXPECT_EQ(copy.title, "box");
    EXPECT_EQ(copy.inner.count, 2);

    // Paths reach into nested values: the second entry of weights inside inner is reported as
    // inner.weights[1], counting from 0.
    struct Case {
        const char* json;
        const char* message;
    } bad[] = {
        {R"({"size": "three"})", "d.json: size: expected a whole number"},
        {R"({"kind": "Triangle"})", "d.json: kind: no value named Triangle in Fixture.Kind"},
        {R"({"inner": {"weights": [1, "x"]}})", "d.json: inner.weights[1]: expected a number"},
        {R"({"colour": 1})", "d.json: colour: Fixture.Derived has no field of this name"},
        {R"({"other": {"ref": "x"}})", "d.json: other: references to other objects are not allowed here"},
    };
    for (const auto& c : bad) {
        // A new target and context for each row, so nothing read or recorded for one row can
        // affect the next.
        Derived target;
        ReadContext bctx("d.json");
        try {
            ReadObjectFields(target, nlohmann::json::parse(c.json), bctx);
            ADD_FAILURE() << c.json;
        } catch (const ContentError& e) {
            EXPECT_EQ(std::string(e.what()), c.message);
        }
    }
    // With these settings SIZE finds the field size, and colour, an error in the strict rows
    // above, is passed over.
    JsonReaderSettings lenient;
    lenient.errorOnUnknownMember = false;
    lenient.caseInsensitive = true;
    Derived target;
    ReadContext lctx("d.json", lenient);
    ReadObjectFields(target, nlohmann::json::parse(R"({"SIZE": 4, "colour": 1})"), lctx);
    EXPECT_EQ(target.size, 4);
}

namespace ReflectionChecks {
// Not derived from Object, so ErrorOf has to read it as a plain struct through its TypeInfo.
struct Numbers {
    std::int8_t small = 0;
    int whole = 0;
    std::uint32_t count = 0;
    float ratio = 0.0f;
    double precise = 0.0;
    Kind kind = Kind::Round;
};
// The defaults meet the checks on the values, so a row fails only through what its JSON says or
// leaves out. The title is required to be present in the JSON: its default text does not count.
struct Tuning : Object {
    int level = 1;
    float step = 0.5f;
    float slack = 0.0f;
    std::vector<int> stages{1};
    std::string title = "untitled";
};

void RegisterChecks() {
    // Numbers has a field of type Kind, which the fixture module registers, so that module comes
    // first.
    ReflectionFixture::Register();
    TypeRegistry::Instance().RegisterModule("ReflectionChecks", [](TypeRegistry& r) {
        r.Register<Numbers>("Checks.Numbers")
            .Field("small", &Numbers::small)
            .Field("whole", &Numbers::whole)
            .Field("count", &Numbers::count)
            .Field("ratio", &Numbers::ratio)
            .Field("precise", &Numbers::precise)
            .Field("kind", &Numbers::kind);
        // A check applies to the field named just before it: Range to level, Positive to step, and
        // so on.
        r.Register<Tuning>("Checks.Tuning")
            .Base<Object>()
            .Field("level", &Tuning::level)
            .Range(1, 10)
            .Field("step", &Tuning::step)
            .Positive()
            .Field("slack", &Tuning::slack)
            .NonNegative()
            .Field("stages", &Tuning::stages)
            .NonEmpty()
            .Field("title", &Tuning::title)
            .Required();
    });
}

struct BadRead {
    const char* json;
    const char* message;
};

// Returns the message of the ContentError, or "no error", so good and bad input can be compared
// the same way. The cast from void* is not checked by the compiler: isObject must be true exactly
// when the instance derives from Object. The type is used only for plain structs.
std::string ErrorOf(const TypeInfo& type, void* instance, bool isObject, const char* json) {
    ReadContext ctx("t.json");
    try {
        auto members = nlohmann::json::parse(json);
        if (isObject) ReadObjectFields(*static_cast<Object*>(instance), members, ctx);
        else ReadStructFields(type, instance, members, ctx);
    } catch (const ContentError& e) {
        return e.what();
    }
    return "no error";
}
}  // namespace ReflectionChecks

TEST(Reflection, NumbersMustFitTheFieldsType) {
    using namespace ReflectionChecks;
    RegisterChecks();
    // Several values would look valid if merely cut to 32 bits: 4294967299 is 2^32 + 3 and would
    // become 3, and 4294967296 would become 0, which is Kind::Round. The error has to come from
    // the full number, before any narrowing. 1e39 is a fine double but too large for a float.
    const BadRead cases[] = {
        {R"({"small": 128})", "t.json: small: 128 is out of range (-128 to 127)"},
        {R"({"whole": 4294967299})", "t.json: whole: 4294967299 is out of range (-2147483648 to 2147483647)"},
        {R"({"whole": 18446744073709551615})", "t.json: whole: 18446744073709551615 is out of range (-2147483648 to 2147483647)"},
        {R"({"count": -1})", "t.json: count: -1 is out of range (0 to 4294967295)"},
        {R"({"whole": 2.5})", "t.json: whole: expected a whole number"},
        {R"({"ratio": 1e39})", "t.json: ratio: 1e+39 is out of range for a float"},
        {R"({"ratio": -3.5e38})", "t.json: ratio: -3.5e+38 is out of range for a float"},
        {R"({"ratio": "fast"})", "t.json: ratio: expected a number"},
        {R"({"kind": 4294967296})", "t.json: kind: 4294967296 is out of range"},
    };
    for (const auto& c : cases) {
        // Numbers is passed with isObject false, and each row starts from fresh defaults.
        Numbers n;
        EXPECT_EQ(ErrorOf(TypeOf<Numbers>(), &n, false, c.json), c.message) << c.json;
    }
    // The limits themselves are allowed: -128, -2147483648 and 4294967295 are the ends of their
    // types.
    Numbers n;
    EXPECT_EQ(ErrorOf(TypeOf<Numbers>(), &n, false,
                      R"({"small": -128, "whole": -2147483648, "count": 4294967295, "ratio": 3.4e38, "precise": 1e300})"),
              "no error");
    EXPECT_EQ(n.count, 4294967295u);
    EXPECT_EQ(n.precise, 1e300);
}

TEST(Reflection, DeclaredChecksSeeEveryFieldAfterReading) {
    using namespace ReflectionChecks;
    RegisterChecks();
    // Range includes 1 and 10, so 0 and 11 are the nearest failures. A null list is treated like
    // an empty one, while for a required title null and absent give different messages.
    const BadRead cases[] = {
        {R"({"title": "t", "level": 0})", "t.json: level: must be from 1 to 10 (is 0)"},
        {R"({"title": "t", "level": 11})", "t.json: level: must be from 1 to 10 (is 11)"},
        {R"({"title": "t", "step": 0})", "t.json: step: must be greater than 0 (is 0)"},
        {R"({"title": "t", "step": -0.25})", "t.json: step: must be greater than 0 (is -0.25)"},
        {R"({"title": "t", "slack": -1})", "t.json: slack: must not be negative (is -1)"},
        {R"({"title": "t", "stages": []})", "t.json: stages: must hold at least one entry"},
        {R"({"title": "t", "stages": null})", "t.json: stages: must hold at least one entry"},
        {R"({})", "t.json: title: is required (the member is absent)"},
        {R"({"title": null})", "t.json: title: is required (it is null)"},
        // A type error is reported before any check.
        {R"({"title": "t", "step": "slow", "level": 0})", "t.json: step: expected a number"},
    };
    for (const auto& c : cases) {
        Tuning t;
        EXPECT_EQ(ErrorOf(TypeOf<Tuning>(), &t, true, c.json), c.message) << c.json;
    }
    // An absent member is checked with the value it keeps.
    Tuning zero;
    // Only the title is in the JSON, so step keeps this 0 and fails; the message adds that the
    // value was not read from the file.
    zero.step = 0.0f;
    EXPECT_EQ(ErrorOf(TypeOf<Tuning>(), &zero, true, R"({"title": "t"})"),
              "t.json: step: must be greater than 0 (is 0, as the member is absent)");
    // Passes at the edges: 10 is still in range, 1e-30 is above 0, and a slack of 0 is not
    // negative.
    Tuning fine;
    EXPECT_EQ(ErrorOf(TypeOf<Tuning>(), &fine, true, R"({"title": "t", "level": 10, "step": 1e-30, "slack": 0, "stages": [3]})"),
              "no error");
}
