/*
 * Declares a component whose buttons reach Next, Prev and Select by their reflected names, all
 * working on one private index.
 */
#pragma once
// The character carousel: one preview at a time, next and previous, select saves the choice.
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/scene/Reflection.h"

namespace game {
using namespace engine;

class Character_Selection : public Behaviour {
public:
    struct Characters {
        Ref<SceneObject> Character;
        // A template, so whatever builder offers a matching Field call can bind the record.
        template <class B>
        static void ReflectRecord(B& b) {
            b.Field("Character", &Characters::Character);
        }
    };
    std::vector<Characters> All_Chars;
    Ref<SceneObject> Select_Btn;
    Ref<SceneObject> Next_Btn;
    Ref<SceneObject> Prev_Btn;
    static Ref<Character_Selection> Instance;

    void OnCreate() override;
    void OnActivate() override;
    void Next();
    void Prev();
    void Select();
    void Off_AllChars();
    int CharIndex() const { return char_index; }

    static void Reflect(TypeBuilder<Character_Selection>& t);

private:
    void ShowOnly(int index);
    // Stays 0 when All_Chars is empty too, so check the size before using it as a subscript.
    int char_index = 0;
};

}  // namespace game
