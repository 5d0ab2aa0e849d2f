#include "core/utils/TypeExtensions.h"

#include "core/utils/UtilsTypes.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace Core::Utils::TypeExtensions;
using Engine::TypeRegistry;
using Names = std::vector<std::string>;

namespace TypeFixture {

// Attributes.
struct Marker : Engine::Object {};
struct SpecialMarker : Marker {};
struct Unused : Engine::Object {};
struct LateMarker : Engine::Object {};

struct IThing : Engine::Object {};
struct Animal : Engine::Object {
    virtual void Speak() = 0;
};
struct Dog : Animal {
    void Speak() override {}
};
struct Robot : IThing {};  // implements IThing; not a subclass of it in the registry
struct Cat : Animal {
    void Speak() override {}
};
struct ToyDog : Dog {};  // registered as abstract
struct Puppy : Dog {};
struct Spider : Animal {
    void Speak() override {}
};
enum class Colour { Red };

// A second module, loaded after the first.
struct Wolf : Dog {};
struct Fox : Animal {
    void Speak() override {}
};

// Modules registered while a test runs.
struct LateA : Engine::Object {};
struct LateB : Engine::Object {};
struct LateC : Engine::Object {};

void Register() {
    Core::RegisterUtilsTypes();
    TypeRegistry& registry = TypeRegistry::Instance();
    registry.RegisterModule("TypeFixture", [](TypeRegistry& r) {
        r.Register<Marker>("TypeFixture.Marker").Base<Engine::Object>().AttributeType();
        r.Register<SpecialMarker>("TypeFixture.SpecialMarker").Base<Marker>().AttributeType();
        r.Register<Unused>("TypeFixture.Unused").Base<Engine::Object>().AttributeType();
        r.Register<IThing>("TypeFixture.IThing").Interface();
        r.Register<Animal>("TypeFixture.Animal").Base<Engine::Object>().Attribute<Marker>();
        r.Register<Dog>("TypeFixture.Dog").Base<Animal>();
        r.Register<Robot>("TypeFixture.Robot").Base<Engine::Object>().Implements<IThing>().Attribute<Marker>();
        r.Register<Cat>("TypeFixture.Cat").Base<Animal>();
        r.Register<ToyDog>("TypeFixture.ToyDog").Base<Dog>().Abstract();
        r.Register<Puppy>("TypeFixture.Puppy").Base<Dog>().Attribute<SpecialMarker>();
        r.Register<Spider>("TypeFixture.Spider").Base<Animal>();
        r.RegisterEnum<Colour>("TypeFixture.Colour", {{"Red", 0}});
    });
    registry.RegisterModule("TypeFixtureMore", [](TypeRegistry& r) {
        r.Register<Wolf>("TypeFixtureMore.Wolf").Base<Dog>();
        r.Register<Fox>("TypeFixtureMore.Fox").Base<Animal>().Attribute<SpecialMarker>();
    });
}

Names NamesOf(const TypeSequence& sequence) {
    Names names;
    for (const Engine::TypeInfo* t : sequence) names.push_back(t->name);
    return names;
}

class TypeDiscovery : public ::testing::Test {
protected:
    void SetUp() override { Register(); }
};

TEST_F(TypeDiscovery, SubTypesAreConcreteStrictSubclassesOfTheSameModuleInDeclarationOrder) {
    EXPECT_EQ(NamesOf(GetSubType(Engine::TypeOf<Animal>())), (Names{"Dog", "Cat", "Puppy", "Spider"}));
    // Wolf derives from Dog too, but in another module; ToyDog is abstract; Dog itself is left out.
    EXPECT_EQ(NamesOf(GetSubType(Engine::TypeOf<Dog>())), (Names{"Puppy"}));
    EXPECT_EQ(NamesOf(GetSubType(Engine::TypeOf<Wolf>())), Names{});
}

TEST_F(TypeDiscovery, ImplementingAnInterfaceIsNotSubclassing) {
    EXPECT_EQ(NamesOf(GetSubType(Engine::TypeOf<IThing>())), Names{});
}

TEST_F(TypeDiscovery, AttributeSearchWalksModulesInLoadOrderAndFollowsInheritance) {
    // Animal carries Marker itself; its subclasses inherit it; SpecialMarker is a Marker. The
    // abstract Animal and ToyDog carry it as well. The second module comes after the first.
    EXPECT_EQ(NamesOf(GetTypeWithAttribute<Marker>()),
              (Names{"Animal", "Dog", "Robot", "Cat", "ToyDog", "Puppy", "Spider", "Wolf", "Fox"}));
    EXPECT_EQ(NamesOf(GetTypeWithAttribute<SpecialMarker>()), (Names{"Puppy", "Fox"}));
    EXPECT_EQ(NamesOf(GetTypeWithAttribute<Unused>()), Names{});
}

TEST_F(TypeDiscovery, AttributeThatIsNotRegisteredMatchesNothing) {
    struct NotRegistered {};
    EXPECT_EQ(NamesOf(GetTypeWithAttribute<NotRegistered>()), Names{});
}

TEST_F(TypeDiscovery, EveryIterationIsAFreshWalk) {
    // Made before the attribute and its module exist.
    TypeSequence late = GetTypeWithAttribute<LateMarker>();
    EXPECT_EQ(late.begin(), late.end());
    TypeRegistry::Instance().RegisterModule("TypeFixtureLate", [](TypeRegistry& r) {
        r.Register<LateMarker>("TypeFixtureLate.LateMarker").Base<Engine::Object>().AttributeType();
        r.Register<LateA>("TypeFixtureLate.LateA").Base<Engine::Object>().Attribute<LateMarker>();
    });
    EXPECT_EQ(NamesOf(late), Names{"LateA"});
    EXPECT_EQ(NamesOf(late), Names{"LateA"});

    // Each step advances only to the next match: a module loaded in the middle of a walk is
    // still reached by that walk.
    auto it = late.begin();
    ASSERT_NE(it, late.end());
    EXPECT_EQ((*it)->name, "LateA");
    TypeRegistry::Instance().RegisterModule("TypeFixtureLater", [](TypeRegistry& r) {
        r.Register<LateB>("TypeFixtureLater.LateB").Base<Engine::Object>().Attribute<LateMarker>();
        r.Register<LateC>("TypeFixtureLater.LateC").Base<Engine::Object>();
    });
    ++it;
    ASSERT_NE(it, late.end());
    EXPECT_EQ((*it)->name, "LateB");
    ++it;
    EXPECT_EQ(it, late.end());
    EXPECT_EQ(late.ToVector().size(), 2u);
}

TEST_F(TypeDiscovery, IteratorOutlivesItsSequence) {
    TypeSequence::Iterator it;
    {
        TypeSequence dogs = GetSubType(Engine::TypeOf<Dog>());
        it = dogs.begin();
    }
    ASSERT_NE(*it, nullptr);
    EXPECT_EQ((*it)->name, "Puppy");
    ++it;
    EXPECT_EQ(it, TypeSequence::Iterator());
}

}  // namespace TypeFixture
