#pragma once
// The garage scene.
namespace cs {

class Node;
void BuildGarageScene(Node& root);

}  // namespace cs
