/*
 * Feeds controller JSON to the parser and checks both outcomes: the graph it builds, and the
 * single error line it gives when it refuses. Valid text is checked field by field, including how
 * names become indices and how a layer's conditions and transitions are laid out in shared arrays.
 * Refused text is built by two small helpers that wrap a broken fragment in an otherwise valid
 * document, so the reported path points at the fragment. The error string and the captured log are
 * compared with each other, since a refusal must reach both.
 */
#include <gtest/gtest.h>

#include <string>

#include "engine/anim/AnimationGraph.h"
#include "engine/core/Log.h"
#include "tests/engine/anim/AnimTestUtil.h"

namespace engine {
namespace {

// A small valid controller with pieces a case may replace.
std::string Doc(const std::string& states = R"({ "name": "A", "length": 1, "pose": "a" },
                                               { "name": "B", "length": 1, "pose": "b" })",
                const std::string& transitions = "[]", const std::string& layerExtra = "",
                const std::string& parameters = R"({ "name": "f", "type": "float" }, { "name": "i", "type": "int" },
                                                   { "name": "b", "type": "bool" }, { "name": "t", "type": "trigger" })") {
    // The layer extra lands straight after the transitions array, so it must start with its own
    // comma, as in `, "entry": "X"`. C++ drops default arguments only from the end, so a case that
    // replaces the parameters has to spell out the states, transitions and extra before them.
    return R"({ "parameters": [ )" + parameters + R"( ], "layers": [ { "name": "Base", "states": [ )" + states +
           R"( ], "transitions": )" + transitions + layerExtra + " } ] }";
}

// The body becomes the only element of the transitions array, which is why errors in it are
// reported under /layers/0/transitions/0. The states are just A and B, so any other name in "from"
// or "to" is unknown unless it is the reserved "Any State".
std::string OneTransition(const std::string& body) { return Doc(R"({ "name": "A", "length": 1, "pose": "a" },
                                                                   { "name": "B", "length": 1, "pose": "b" })",
                                                                "[ { " + body + " } ]"); }

// The values differ from one another and leave some optional keys out, so a field read from the
// wrong key, or a missing key that gets the wrong default, shows up as a mismatch.
TEST(AnimationGraph, ReadsEveryFieldAsWritten) {
    auto asset = anim_test::Controller(R"({
      "parameters": [ { "name": "Forward", "type": "float", "default": 0.5 }, { "name": "Index", "type": "int", "default": -1 },
                      { "name": "OnGround", "type": "bool", "default": true }, { "name": "Grab", "type": "trigger" } ],
      "layers": [ { "name": "Base", "entry": "B", "states": [
          { "name": "A", "length": 2, "loop": true, "speed": 1.5, "speedParameter": "Forward", "pose": "idle",
            "rootMotion": { "forward": 1.6, "forwardParameter": "Forward", "turn": 90 } },
          { "name": "B", "length": 0.5, "blend": { "parameter": "Forward", "poses": [ { "at": 0, "pose": "idle" }, { "at": 1, "pose": "run" } ] } } ],
        "transitions": [
          { "from": "B", "to": "A", "exitTime": 0.9, "duration": 0.25, "offset": 0.5 },
          { "from": "Any State", "to": "B", "canTransitionToSelf": false,
            "conditions": [ { "parameter": "Grab", "mode": "If" }, { "parameter": "Index", "mode": "NotEqual", "threshold": 3 } ] } ] },
        { "name": "Arms", "weight": 0.5, "states": [ { "name": "Empty", "length": 1, "pose": "none" } ] } ] })");
    ASSERT_NE(asset, nullptr);
    ASSERT_EQ(asset->Parameters().size(), 4u);
    EXPECT_FLOAT_EQ(asset->Parameters()[0].defaultFloat, 0.5f);
    EXPECT_EQ(asset->Parameters()[1].defaultInt, -1);
    // A bool default is kept in the integer slot, so true reads back as 1.
    EXPECT_EQ(asset->Parameters()[2].defaultInt, 1);
    // Lookup gives the position in declaration order, counted from 0. The match is case sensitive,
    // and -1 means there is no such parameter.
    EXPECT_EQ(asset->FindParameter("Grab"), 3);
    EXPECT_EQ(asset->FindParameter("grab"), -1);

    ASSERT_EQ(asset->LayerCount(), 2);
    const auto& base = asset->GetLayer(0);
    // The entry is stored as a state index. "entry": "B" overrides the first state and becomes 1.
    EXPECT_EQ(base.entry, 1);
    const auto& a = base.states[0];
    EXPECT_TRUE(a.loop);
    EXPECT_FLOAT_EQ(a.speed, 1.5f);
    EXPECT_EQ(a.speedParameter, 0);
    EXPECT_FLOAT_EQ(a.forwardSpeed, 1.6f);
    // The turn has a rate but names no parameter, so the index is -1, while speedParameter above
    // resolved to 0 for "Forward".
    EXPECT_EQ(a.turnParameter, -1);
    EXPECT_FALSE(base.states[1].loop);
    EXPECT_EQ(base.states[1].poses.size(), 2u);

    ASSERT_EQ(base.transitions.size(), 2u);
    EXPECT_TRUE(base.transitions[0].hasExitTime);
    EXPECT_FLOAT_EQ(base.transitions[0].offset, 0.5f);
    // Any State transitions are listed by their index in the layer's transitions, here 1 for the
    // second one written.
    EXPECT_EQ(base.anyStateTransitions, std::vector<uint32_t>{1});
    EXPECT_FALSE(base.transitions[1].canTransitionToSelf);
    ASSERT_EQ(base.transitions[1].conditionCount, 2u);
    // A transition stores only the start and count of its conditions; the conditions themselves
    // sit in one array per layer. The +1 therefore picks the second condition, the NotEqual test
    // against 3.
    EXPECT_EQ(base.conditions[base.transitions[1].firstCondition + 1].intThreshold, 3);
    // B's own transition list holds the exit-time one only.
    EXPECT_EQ(base.stateTransitionBegin[2] - base.stateTransitionBegin[1], 1u);
    EXPECT_FLOAT_EQ(asset->GetLayer(1).weight, 0.5f);
}

// Each row breaks one rule. The expected text holds the file name and then the position or the
// path of the offending value, with array indices counted from 0, so /layers/0/states/1/name is
// the second state's name.
TEST(AnimationGraph, MalformedFilesAreRefusedWithOneLineNamingThePlace) {
    struct Case {
        std::string json;
        const char* expected;  // the error line starts with this
    };
    // In the first row the stray brace stands on the third line after four spaces, "states", a
    // colon, a space, a bracket and another space, which makes it column 17 counted from 1. The
    // row with 100000 brackets is well-formed JSON, so the depth limit has to refuse it and not
    // the syntax check.
    const Case cases[] = {
        {"{ \"layers\": [\n  { \"name\": \"Base\",\n    \"states\": [ } ] }", "test.json: line 3, column 17: invalid JSON"},
        {"[]", "test.json: /: expected an object"},
        {"{\"layers\": " + std::string(100000, '[') + std::string(100000, ']') + "}", "test.json: nested more than 64 levels deep"},
        {R"({ "layers": [], "x": 1e400 })", "test.json: invalid JSON (number overflow parsing '1e400')"},
        {"{}", "test.json: /: missing \"layers\""},
        {R"({ "layers": [] })", "test.json: /layers: layer 0 is required"},
        {R"({ "layer": [] })", "test.json: /layer: unknown key \"layer\""},
        {Doc("{ \"name\": \"A\", \"length\": 1, \"pose\": \"a\" }", "[]", "", R"({ "name": "f", "type": "double" })"),
         "test.json: /parameters/0/type: unknown type \"double\""},
        {Doc("{ \"name\": \"A\", \"length\": 1, \"pose\": \"a\" }", "[]", "", R"({ "name": "b", "type": "bool", "default": 1 })"),
         "test.json: /parameters/0/default: expected true or false"},
        {Doc("{ \"name\": \"A\", \"length\": 1, \"pose\": \"a\" }", "[]", "",
             R"({ "name": "f", "type": "float" }, { "name": "f", "type": "int" })"),
         "test.json: /parameters/1/name: parameter \"f\" is declared twice"},
        {Doc(R"({ "name": "A", "length": 0, "pose": "a" })"), "test.json: /layers/0/states/0/length: the clip length must be above 0"},
        {Doc(R"({ "name": "A", "lenght": 1, "pose": "a" })"), "test.json: /layers/0/states/0/lenght: unknown key \"lenght\""},
        {Doc(R"({ "name": "A", "length": 1 })"), "test.json: /layers/0/states/0: give exactly one of \"pose\" or \"blend\""},
        {Doc(R"({ "name": "A", "length": 1, "blend": { "parameter": "f", "poses": [ { "at": 1, "pose": "x" }, { "at": 1, "pose": "y" } ] } })"),
         "test.json: /layers/0/states/0/blend/poses/1/at: blend points must have strictly increasing"},
        {Doc(R"({ "name": "A", "length": 1, "blend": { "parameter": "b", "poses": [ { "at": 0, "pose": "x" }, { "at": 1, "pose": "y" } ] } })"),
         "test.json: /layers/0/states/0/blend/parameter: parameter \"b\" is a bool"},
        {Doc(R"({ "name": "A", "length": 1, "pose": "a", "rootMotion": { "forwardParameter": "f" } })"),
         "test.json: /layers/0/states/0/rootMotion: \"forwardParameter\" scales \"forward\""},
        {Doc(R"({ "name": "A", "length": 1, "pose": "a" }, { "name": "A", "length": 2, "pose": "b" })"),
         "test.json: /layers/0/states/1/name: state \"A\" is declared twice"},
        {Doc(R"({ "name": "Any State", "length": 1, "pose": "a" })"), "test.json: /layers/0/states/0/name: \"Any State\" is reserved"},
        {Doc(R"({ "name": "A", "length": 1, "pose": "a" })", "[]", R"(, "entry": "X")"), "test.json: /layers/0/entry: no state \"X\""},
        {Doc(R"({ "name": "A", "length": 1, "pose": "a" })", "[]", R"(, "weight": 0.5)"),
         "test.json: /layers/0/weight: the base layer always has weight 1"},
        {OneTransition(R"("from": "A", "to": "C", "exitTime": 1)"), "test.json: /layers/0/transitions/0/to: no state \"C\""},
        {OneTransition(R"("from": "Z", "to": "B", "exitTime": 1)"), "test.json: /layers/0/transitions/0/from: no state \"Z\""},
        {OneTransition(R"("from": "A", "to": "B", "conditions": [ { "parameter": "Fowrard", "mode": "Greater", "threshold": 0 } ])"),
         "test.json: /layers/0/transitions/0/conditions/0/parameter: unknown parameter \"Fowrard\"; declare it"},
        {OneTransition(R"("from": "A", "to": "B", "conditions": [ { "parameter": "f", "mode": "If" } ])"),
         "test.json: /layers/0/transitions/0/conditions/0/mode: mode \"If\" does not fit the float parameter \"f\"; use Greater or Less"},
        {OneTransition(R"("from": "A", "to": "B", "conditions": [ { "parameter": "t", "mode": "IfNot" } ])"),
         "test.json: /layers/0/transitions/0/conditions/0/mode: mode \"IfNot\" does not fit the trigger"},
        {OneTransition(R"("from": "A", "to": "B", "conditions": [ { "parameter": "i", "mode": "Equals", "threshold": 1.5 } ])"),
         "test.json: /layers/0/transitions/0/conditions/0/threshold: the int parameter \"i\" needs an integer threshold"},
        {OneTransition(R"("from": "A", "to": "B", "conditions": [ { "parameter": "f", "mode": "Less" } ])"),
         "test.json: /layers/0/transitions/0/conditions/0: missing \"threshold\""},
        {OneTransition(R"("from": "A", "to": "B", "conditions": [ { "parameter": "b", "mode": "If", "threshold": 1 } ])"),
         "test.json: /layers/0/transitions/0/conditions/0/threshold: mode \"If\" takes no threshold"},
        {OneTransition(R"("from": "A", "to": "B")"), "test.json: /layers/0/transitions/0: a transition needs conditions or an \"exitTime\""},
        {OneTransition(R"("from": "Any State", "to": "B", "exitTime": 0.5)"),
         "test.json: /layers/0/transitions/0/exitTime: \"Any State\" transitions have no exit time"},
        {OneTransition(R"("from": "A", "to": "B", "exitTime": 1, "duration": -0.1)"),
         "test.json: /layers/0/transitions/0/duration: the duration must be 0 or more"},
        {OneTransition(R"("from": "A", "to": "B", "exitTime": 1, "canTransitionToSelf": true)"),
         "test.json: /layers/0/transitions/0/canTransitionToSelf: only \"Any State\" transitions use it"},
    };
    for (const Case& c : cases) {
        // Adds the expected message to a failure, which is how a failing row is told apart from
        // the others.
        SCOPED_TRACE(c.expected);
        // A new capture for each row keeps the line count below to this one parse.
        LogCapture log;
        std::string error;
        auto asset = AnimationGraph::Parse(c.json, "test.json", &error);
        EXPECT_EQ(asset, nullptr);
        // rfind with position 0 can match only at the very start, so 0 means the error begins with
        // the expected text and npos means it does not. The tail of the message stays free to
        // change.
        EXPECT_EQ(error.rfind(c.expected, 0), 0u) << error;
        // Fatal on purpose: the next line indexes the first log line, which would not exist if
        // nothing had been logged. A failure here also ends the test before the remaining rows
        // run.
        ASSERT_EQ(log.Lines().size(), 1u);
        // The log line may carry more text around the error, so it is searched and not compared
        // whole.
        EXPECT_NE(log.Lines()[0].find(error), std::string::npos);
    }
}

// Load fails before there is any text to parse, yet it follows the same contract as Parse: a null
// result, the reason in the error string and exactly one log line. The message starts with the
// path as it was given.
TEST(AnimationGraph, AMissingFileIsRefusedByName) {
    LogCapture log;
    std::string error;
    EXPECT_EQ(AnimationGraph::Load("/nonexistent/door.json", &error), nullptr);
    EXPECT_EQ(error, "/nonexistent/door.json: cannot open the controller file; check the path");
    EXPECT_EQ(log.Lines().size(), 1u);
}

}  // namespace
}  // namespace engine
