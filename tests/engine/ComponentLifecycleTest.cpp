/*
 * Drives the engine loop frame by frame and compares the exact order in which components are
 * called. Recorder components append their tag and the call's name to the shared list "calls",
 * which tests clear to set aside the calls they are not about. Adding a component wakes it at
 * once, a frame then starts it and runs the fixed, update and late passes, and deferred
 * destruction comes at the end of that frame. Other tests cover copying, lookup, activity in the
 * hierarchy and which passes a class takes part in.
 */
#include <stdexcept>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/Scene.h"
#include "engine/SingletonComponent.h"
#include "support/EngineFixture.h"

namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;
using TestSupport::Recorder;

// Adds nothing to the base fixture; it gives the suite its name, while the call list, window and
// loop are inherited.
class ComponentLifecycleTest : public TestSupport::EngineFixture {};

TEST_F(ComponentLifecycleTest, StartComesBeforeTheFirstStepAndUpdate) {
    Engine::GameObject& object = Engine::GameObject::Create("Thing");
    object.AddComponent<Recorder>(calls, "a");
    EXPECT_THAT(calls, ElementsAre("a.Awake", "a.OnEnable"));
    calls.clear();

    RunFrames(2);  // the first frame has no elapsed time, so no fixed step
    EXPECT_THAT(calls, ElementsAre("a.Start", "a.Update", "a.LateUpdate", "a.FixedUpdate",
                                   "a.Update", "a.LateUpdate"));
}

// Awake and OnEnable run inside AddComponent, even in the middle of an Update pass. Start waits
// for the next frame, and so do the passes: the new component does not even get the LateUpdate of
// the frame it was added in.
TEST_F(ComponentLifecycleTest, ComponentsAddedDuringAFrameStartOnTheNext) {
    struct Spawner : Engine::Component {
        explicit Spawner(std::vector<std::string>& calls) : calls(calls) {}
        void Update() override {
            // Without this flag a further Recorder would be added on the second frame and mix its
            // calls into the list.
            if (!spawned) {
                spawned = true;
                gameObject().AddComponent<Recorder>(calls, "late");
            }
        }
        std::vector<std::string>& calls;
        bool spawned = false;
    };
    Engine::GameObject::Create().AddComponent<Spawner>(calls);
    RunFrames(1);
    EXPECT_THAT(calls, ElementsAre("late.Awake", "late.OnEnable"));
    calls.clear();
    RunFrames(1);
    EXPECT_THAT(calls,
                ElementsAre("late.Start", "late.FixedUpdate", "late.Update", "late.LateUpdate"));
}

TEST_F(ComponentLifecycleTest, PauseFocusAndQuitReachDisabledComponentsToo) {
    Engine::GameObject& object = Engine::GameObject::Create();
    object.AddComponent<Recorder>(calls, "on");
    object.AddComponent<Recorder>(calls, "off").SetEnabled(false);
    window.Pause(2, true);
    window.Pause(3, false);
    window.Focus(4, false);
    window.Close(5);
    // Gets Start out of the way before the list is cleared, so that the notices are all that
    // remain besides the passes.
    RunFrames(1);
    calls.clear();

    // Ten frames are allowed, but the close request ends the run after 4. Run also tears the scene
    // down on quitting, which is where the OnDisable and OnDestroy calls come from.
    const int64_t frames = loop.Run(10);
    EXPECT_EQ(frames, 4);
    std::vector<std::string> notices;
    for (const std::string& call : calls) {
        // "Update" is also part of "FixedUpdate" and "LateUpdate", so this one search drops all
        // three passes.
        if (call.find("Update") == std::string::npos) {
            notices.push_back(call);
        }
    }
    // Both components get each notice and OnDestroy. OnDisable comes from "on" alone, because
    // "off" was disabled earlier and is not told twice.
    EXPECT_THAT(notices, ElementsAre("on.Pause", "off.Pause", "on.Resume", "off.Resume", "on.Blur",
                                     "off.Blur", "on.Quit", "off.Quit", "on.OnDisable",
                                     "on.OnDestroy", "off.OnDestroy"));
    // Once the loop has quit it refuses further frames.
    EXPECT_FALSE(loop.RunFrame());
}

TEST_F(ComponentLifecycleTest, DisabledComponentsAndInactiveObjectsAreNotUpdated) {
    Engine::GameObject& object = Engine::GameObject::Create();
    Recorder& recorder = object.AddComponent<Recorder>(calls, "a");
    recorder.SetEnabled(false);
    RunFrames(2);
    // No Start here: a component disabled before its first frame has not started, and the two
    // frames pass it by.
    EXPECT_THAT(calls, ElementsAre("a.Awake", "a.OnEnable", "a.OnDisable"));
    calls.clear();

    recorder.SetEnabled(true);
    RunFrames(1);
    // Start is postponed, not lost. It follows the second OnEnable, on the first frame in which
    // the component is active. Elapsed time already exists by then, so a fixed step runs too.
    EXPECT_THAT(calls,
                ElementsAre("a.OnEnable", "a.Start", "a.FixedUpdate", "a.Update", "a.LateUpdate"));
    calls.clear();

    object.SetActive(false);
    RunFrames(2);
    // Deactivating the object disables its component once; the two frames add nothing.
    EXPECT_THAT(calls, ElementsAre("a.OnDisable"));
    EXPECT_FALSE(recorder.isActiveAndEnabled());
}

// Activity has two sides: the child's own flag stays true while its inactive parent keeps it
// inactive in the hierarchy. Awake depends on the second, so it is held back until the parent is
// activated.
TEST_F(ComponentLifecycleTest, ObjectsCreatedInactiveWakeWhenActivated) {
    Engine::GameObject& parent = Engine::GameObject::Create("Parent");
    parent.SetActive(false);
    Engine::GameObject& child = Engine::GameObject::Create("Child", &parent.transform());
    child.AddComponent<Recorder>(calls, "child");
    RunFrames(1);
    EXPECT_THAT(calls, IsEmpty());
    EXPECT_TRUE(child.activeSelf());
    EXPECT_FALSE(child.activeInHierarchy());

    parent.SetActive(true);
    RunFrames(1);
    EXPECT_THAT(calls, ElementsAre("child.Awake", "child.OnEnable", "child.Start",
                                   "child.FixedUpdate", "child.Update", "child.LateUpdate"));
}

// The destructor component wakes first, so Destroy is called before the other updates of the same
// frame. They still run, as do the late updates, and teardown follows: the parent's component
// first, then the child's, each with OnDisable before OnDestroy.
TEST_F(ComponentLifecycleTest, DestroyTakesEffectAtTheEndOfTheFrame) {
    struct SelfDestructor : Engine::Component {
        void Update() override { Engine::Destroy(gameObject()); }
    };
    Engine::GameObject& object = Engine::GameObject::Create("Doomed");
    object.AddComponent<SelfDestructor>();
    object.AddComponent<Recorder>(calls, "a");
    Engine::GameObject::Create("Child", &object.transform()).AddComponent<Recorder>(calls, "child");
    // The reference dangles once the object is gone, so its end is observed through a weak
    // pointer.
    const std::weak_ptr<Engine::GameObject> watch = object.weak_from_this();
    calls.clear();

    RunFrames(1);
    EXPECT_THAT(calls, ElementsAre("a.Start", "child.Start", "a.Update", "child.Update",
                                   "a.LateUpdate", "child.LateUpdate", "a.OnDisable", "a.OnDestroy",
                                   "child.OnDisable", "child.OnDestroy"));
    EXPECT_TRUE(watch.expired());
    EXPECT_EQ(Engine::SceneManager::ActiveScene().ComponentCount(), 0u);
}

TEST_F(ComponentLifecycleTest, DelayedDestroyWaitsForScaledTime) {
    Engine::GameObject& object = Engine::GameObject::Create("Later");
    object.AddComponent<Recorder>(calls, "a");
    const std::weak_ptr<Engine::GameObject> watch = object.weak_from_this();
    RunFrames(1);                   // time 0
    Engine::Destroy(object, 0.1f);  // due at 0.1 s, five 0.02 s frames on
    // Four frames of 0.02 s bring the clock to 0.08 s, short of the due time.
    RunFrames(4);
    EXPECT_FALSE(watch.expired());
    EXPECT_FALSE(object.IsDestroyed());
    // Two more frames reach 0.12 s. Stopping at five would put the clock right at 0.1 s, where
    // float rounding could decide either way.
    RunFrames(2);
    EXPECT_TRUE(watch.expired());
}

TEST_F(ComponentLifecycleTest, DestroyingAComponentLeavesTheObject) {
    Engine::GameObject& object = Engine::GameObject::Create();
    Recorder& first = object.AddComponent<Recorder>(calls, "a");
    object.AddComponent<Recorder>(calls, "b");
    RunFrames(1);
    calls.clear();
    Engine::Destroy(first);
    Engine::Destroy(first);  // twice is harmless
    RunFrames(1);
    // The destroyed component takes part in the whole frame before it leaves. The double Destroy
    // gives a single OnDisable and OnDestroy.
    EXPECT_THAT(calls, ElementsAre("a.FixedUpdate", "b.FixedUpdate", "a.Update", "b.Update",
                                   "a.LateUpdate", "b.LateUpdate", "a.OnDisable", "a.OnDestroy"));
    ASSERT_EQ(object.GetComponents<Recorder>().size(), 1u);
    EXPECT_EQ(object.GetComponent<Recorder>()->tag, "b");
}

// A template belongs to no scene, and neither does a child created under it, so neither is woken
// or updated. A copy enters the active scene and wakes at once.
TEST_F(ComponentLifecycleTest, InstantiateCopiesComponentsAndChildren) {
    // Derives from Component directly and not from CloneableComponent, so Instantiate leaves it
    // out with a warning and copies the rest.
    struct Uncopyable : Engine::Component {};
    std::shared_ptr<Engine::GameObject> original = Engine::GameObject::CreateTemplate("Torch");
    original->transform().SetLocalPosition({1.0f, 2.0f, 3.0f});
    Recorder& recorder = original->AddComponent<Recorder>(calls, "template");
    recorder.value = 42;
    original->AddComponent<Uncopyable>();
    Engine::GameObject& flame = Engine::GameObject::Create("Flame", &original->transform());
    EXPECT_EQ(flame.scene(), nullptr);
    RunFrames(1);
    EXPECT_THAT(calls, IsEmpty());  // templates never wake

    Engine::LogCapture log;
    // The position passed in replaces the template's own (1, 2, 3). glm::quat takes w first, so
    // this rotation is the identity.
    Engine::GameObject& copy =
        Engine::Instantiate(*original, {5.0f, 0.0f, 0.0f}, glm::quat(1.0f, 0.0f, 0.0f, 0.0f));
    EXPECT_EQ(copy.name(), "Torch(Clone)");
    EXPECT_EQ(copy.transform().position(), glm::vec3(5.0f, 0.0f, 0.0f));
    ASSERT_NE(copy.GetComponent<Recorder>(), nullptr);
    EXPECT_EQ(copy.GetComponent<Recorder>()->value, 42);
    EXPECT_EQ(copy.GetComponent<Uncopyable>(), nullptr);
    EXPECT_TRUE(log.Contains(Engine::LogLevel::Warning, "cannot be copied"));
    ASSERT_EQ(copy.transform().childCount(), 1u);
    EXPECT_EQ(copy.transform().GetChild(0).gameObject().name(), "Flame");
    EXPECT_EQ(copy.scene(), &Engine::SceneManager::ActiveScene());
    // These calls come from the copy: the tag was copied along with the value, so it still reads
    // "template".
    EXPECT_THAT(calls, ElementsAre("template.Awake", "template.OnEnable"));

    // Given a component, Instantiate returns the matching component of the copy, not the original.
    Recorder* counterpart = Engine::Instantiate(recorder);
    ASSERT_NE(counterpart, nullptr);
    EXPECT_NE(counterpart, &recorder);
    EXPECT_EQ(counterpart->value, 42);
}

// Passing the class itself as the template argument gives it an Instance pointer of its own type.
class Manager : public Engine::SingletonComponent<Manager> {};

TEST_F(ComponentLifecycleTest, InstanceIsSetOnStartAndClearedOnDestroy) {
    Engine::GameObject& object = Engine::GameObject::Create("Manager");
    Manager& manager = object.AddComponent<Manager>();
    // Awake has already run here, so code that reads Instance before the first frame finds null.
    EXPECT_EQ(Manager::Instance, nullptr);
    RunFrames(1);
    EXPECT_EQ(Manager::Instance, &manager);
    Engine::Destroy(object);
    RunFrames(1);
    EXPECT_EQ(Manager::Instance, nullptr);
}

// The failing component was added first, so its exception comes before the recorder's turn in the
// same pass. The loop has to catch it per component for "a.Update" to appear at all.
TEST_F(ComponentLifecycleTest, AFailingComponentIsLoggedAndTheOthersRun) {
    struct Failing : Engine::Component {
        void Update() override { throw std::runtime_error("boom"); }
    };
    Engine::GameObject& object = Engine::GameObject::Create();
    object.AddComponent<Failing>();
    object.AddComponent<Recorder>(calls, "a");
    Engine::LogCapture log;
    RunFrames(1);
    EXPECT_TRUE(log.Contains(Engine::LogLevel::Error, "Update failed: boom"));
    EXPECT_THAT(calls, ::testing::Contains("a.Update"));
}

TEST_F(ComponentLifecycleTest, FindsObjectsAndComponents) {
    Engine::GameObject& root = Engine::GameObject::Create("Root");
    Engine::GameObject& child = Engine::GameObject::Create("Child", &root.transform());
    Recorder& recorder = child.AddComponent<Recorder>(calls, "a");
    Engine::Scene& scene = Engine::SceneManager::ActiveScene();
    EXPECT_EQ(scene.Find("Child"), &child);
    EXPECT_EQ(scene.FindObjectOfType<Recorder>(), &recorder);
    EXPECT_EQ(root.GetComponentInChildren<Recorder>(), &recorder);
    // The search upwards begins with the object itself: the recorder sits on the child, not on its
    // parent.
    EXPECT_EQ(child.GetComponentInParent<Recorder>(), &recorder);
    EXPECT_EQ(root.transform().Find("Child"), &child.transform());
    // The child is in the scene too but is not counted, since it has a parent.
    EXPECT_EQ(scene.GetRootGameObjects().size(), 1u);
}

// Classes that keep some of Component's do-nothing calls.
struct UpdatesOnly : Engine::CloneableComponent<UpdatesOnly> {
    // The list is kept by pointer, so a copied component writes to the same list, under the same
    // tag, as its original.
    explicit UpdatesOnly(std::vector<std::string>& calls, std::string tag)
        : calls(&calls), tag(std::move(tag)) {}
    void Update() override { calls->push_back(tag + ".Update"); }
    std::vector<std::string>* calls;
    std::string tag;
};
struct LateOnly : Engine::CloneableComponent<LateOnly> {
    explicit LateOnly(std::vector<std::string>& calls, std::string tag)
        : calls(&calls), tag(std::move(tag)) {}
    void LateUpdate() override { calls->push_back(tag + ".LateUpdate"); }
    std::vector<std::string>* calls;
    std::string tag;
};
// Start is not one of the per-frame calls, so overriding it must not enter the class in any pass.
struct Quiet : Engine::Component {
    void Start() override {}
};
// Declares no Update of its own; the one it has comes from its base, and detection must look that
// far. The constructors are inherited as well.
struct InheritsUpdate : Engine::CloneableComponent<InheritsUpdate, UpdatesOnly> {
    using CloneableComponent::CloneableComponent;
};
// The override is private, so naming it from outside the class would not compile. It must be
// detected all the same.
class HidesItsStep : public Engine::Component {
private:
    void FixedUpdate() override {}
};
// With two functions called Update, the bare name is ambiguous; the overload with a parameter must
// not hide the real override.
struct OverloadsUpdate : Engine::Component {
    void Update() override {}
    void Update(int /*times*/) {}
};

// FrameCallsOf gives a bit mask of the passes a class takes part in: 0 for the base class, one bit
// for a single override, and EveryFrameCall for Recorder, which overrides all three.
TEST(FrameCallsTest, AClassHasTheCallsItOrABaseOverrides) {
    using Engine::FrameCall;
    using Engine::FrameCallBit;
    const auto bit = [](FrameCall call) { return FrameCallBit(call); };
    EXPECT_EQ(Engine::FrameCallsOf<Engine::Component>(), 0);
    EXPECT_EQ(Engine::FrameCallsOf<Quiet>(), 0);
    EXPECT_EQ(Engine::FrameCallsOf<UpdatesOnly>(), bit(FrameCall::Update));
    EXPECT_EQ(Engine::FrameCallsOf<InheritsUpdate>(), bit(FrameCall::Update));
    EXPECT_EQ(Engine::FrameCallsOf<LateOnly>(), bit(FrameCall::LateUpdate));
    EXPECT_EQ(Engine::FrameCallsOf<HidesItsStep>(), bit(FrameCall::FixedUpdate));
    EXPECT_EQ(Engine::FrameCallsOf<OverloadsUpdate>(), bit(FrameCall::Update));
    EXPECT_EQ(Engine::FrameCallsOf<Recorder>(), Engine::EveryFrameCall);
}

// The components wake as u1, the quiet one, l1, all, u2, switching between the two objects.
// LateUpdate shows the rule best: l1 comes before "all" although its object was created second, so
// order follows waking and not objects.
TEST_F(ComponentLifecycleTest, EachPassCallsItsComponentsInTheOrderTheyWoke) {
    Engine::GameObject& first = Engine::GameObject::Create("First");
    Engine::GameObject& second = Engine::GameObject::Create("Second");
    first.AddComponent<UpdatesOnly>(calls, "u1");
    first.AddComponent<Quiet>();
    second.AddComponent<LateOnly>(calls, "l1");
    first.AddComponent<Recorder>(calls, "all");
    second.AddComponent<InheritsUpdate>(calls, "u2");
    RunFrames(1);
    calls.clear();
    RunFrames(1);
    EXPECT_THAT(calls, ElementsAre("all.FixedUpdate", "u1.Update", "all.Update", "u2.Update",
                                   "l1.LateUpdate", "all.LateUpdate"));

    // A copy keeps its class's calls; a destroyed one leaves every pass.
    Engine::Instantiate(second);
    Engine::Destroy(first);
    // This frame starts the copy and removes the first object at its end, so the list is cleared
    // once more before the frame that is checked.
    RunFrames(1);
    calls.clear();
    RunFrames(1);
    // Original and copy share their tags, so each call appears twice; "u1" and "all" are gone from
    // all passes.
    EXPECT_THAT(calls, ElementsAre("u2.Update", "u2.Update", "l1.LateUpdate", "l1.LateUpdate"));
}

// The destroyer woke first, so it removes its victim just before the victim's turn in the same
// pass. The pass must skip the removed entry and still reach "kept", once in each of the two
// frames.
TEST_F(ComponentLifecycleTest, AComponentDestroyedDuringAPassIsNotCalledAfterwards) {
    struct Destroyer : Engine::Component {
        Engine::Component* victim = nullptr;
        void Update() override {
            if (victim) {
                Engine::DestroyImmediate(victim->gameObject());
                // The component is gone after the call above, so the pointer is cleared to keep
                // the second frame from using it.
                victim = nullptr;
            }
        }
    };
    Destroyer& destroyer = Engine::GameObject::Create("Destroyer").AddComponent<Destroyer>();
    Engine::GameObject& doomed = Engine::GameObject::Create("Doomed");
    doomed.AddComponent<UpdatesOnly>(calls, "doomed");
    Engine::GameObject::Create("Kept").AddComponent<UpdatesOnly>(calls, "kept");
    RunFrames(1);
    calls.clear();
    destroyer.victim = doomed.GetComponent<UpdatesOnly>();
    RunFrames(2);
    EXPECT_THAT(calls, ElementsAre("kept.Update", "kept.Update"));
}

// Whether a child is updated follows every change of its own and its
// ancestors' activity, and of its parent.
TEST_F(ComponentLifecycleTest, ActivityInTheHierarchyFollowsParentsAndReparenting) {
    struct Case {
        const char* what;
        // A plain function pointer is enough, since none of the lambdas below captures anything.
        void (*change)(Engine::GameObject& parent, Engine::GameObject& other,
                       Engine::GameObject& child);
        bool updated;
    };
    const Case cases[] = {
        {"parent deactivated", [](auto& parent, auto&, auto&) { parent.SetActive(false); }, false},
        {"parent reactivated",
         [](auto& parent, auto&, auto&) {
             parent.SetActive(false);
             parent.SetActive(true);
         },
         true},
        {"moved under an inactive object",
         [](auto&, auto& other, auto& child) {
             other.SetActive(false);
             child.transform().SetParent(&other.transform());
         },
         false},
        {"moved from an inactive parent to the root",
         [](auto& parent, auto&, auto& child) {
             // The order matters: the child is first switched off through its parent, and leaving
             // that parent must switch it on again.
             parent.SetActive(false);
             child.transform().SetParent(nullptr);
         },
         true},
        {"inactive new parent reactivated",
         [](auto&, auto& other, auto& child) {
             other.SetActive(false);
             child.transform().SetParent(&other.transform());
             other.SetActive(true);
         },
         true},
        {"grandparent deactivated",
         [](auto& parent, auto& other, auto&) {
             // Puts the inactive object two levels above the child, so the change has to travel
             // through the parent, which is still active itself.
             parent.transform().SetParent(&other.transform());
             other.SetActive(false);
         },
         false},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.what);
        Engine::GameObject& parent = Engine::GameObject::Create("Parent");
        Engine::GameObject& other = Engine::GameObject::Create("Other");
        Engine::GameObject& child = Engine::GameObject::Create("Child", &parent.transform());
        child.AddComponent<UpdatesOnly>(calls, "child");
        const std::weak_ptr<Engine::GameObject> childAlive = child.weak_from_this();
        RunFrames(1);
        calls.clear();
        test.change(parent, other, child);
        RunFrames(1);
        EXPECT_EQ(child.activeInHierarchy(), test.updated);
        // UpdatesOnly records nothing but Update, so one frame gives exactly one entry or none.
        EXPECT_EQ(calls.size(), test.updated ? 1u : 0u);
        Engine::DestroyImmediate(parent);
        Engine::DestroyImmediate(other);
        // Destroying an object takes its children along, so the child is usually gone by now. In
        // the case that moved it to the root it survives both calls and would leak into the next
        // case; the locked pointer keeps it alive while it is destroyed.
        if (const auto left = childAlive.lock()) {
            Engine::DestroyImmediate(*left);
        }
        calls.clear();
    }
}

}  // namespace
