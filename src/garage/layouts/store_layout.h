#pragma once
// The store window and the house advert, each on a canvas of its own above the garage.
namespace cs {

class Node;

void BuildStore(Node& root);
void BuildStaticAds(Node& root);
void BuildRenameCar(Node& root);

}  // namespace cs
