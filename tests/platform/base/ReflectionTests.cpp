#include "platform/base/Reflection.h"

#include <gtest/gtest.h>

using namespace Engine;

namespace ReflectionFixture {
struct Marker : Object {};
struct SpecialMarker : Marker {};
struct IShape : Object {
    virtual ~IShape() = default;
};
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

void Register() {
    RegisterBaseTypes();
    TypeRegistry::Instance().RegisterModule("ReflectionFixture", [](TypeRegistry& r) {
        r.Register<Marker>("Fixture.Marker").Base<Object>().AttributeType();
        r.Register<SpecialMarker>("Fixture.SpecialMarker").Base<Marker>().AttributeType();
        r.Register<IShape>("Fixture.IShape").Interface();
        r.RegisterEnum<Kind>("Fixture.Kind", {{"Round", 0}, {"Square", 5}});
        r.Register<Inner>("Fixture.Inner").Field("count", &Inner::count).Field("weights", &Inner::weights);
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
        Derived target;
        ReadContext bctx("d.json");
        try {
            ReadObjectFields(target, nlohmann::json::parse(c.json), bctx);
            ADD_FAILURE() << c.json;
        } catch (const ContentError& e) {
            EXPECT_EQ(std::string(e.what()), c.message);
        }
    }
    JsonReaderSettings lenient;
    lenient.errorOnUnknownMember = false;
    lenient.caseInsensitive = true;
    Derived target;
    ReadContext lctx("d.json", lenient);
    ReadObjectFields(target, nlohmann::json::parse(R"({"SIZE": 4, "colour": 1})"), lctx);
    EXPECT_EQ(target.size, 4);
}
