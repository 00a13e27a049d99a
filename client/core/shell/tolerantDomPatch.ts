// Page-translation tools move nodes behind the UI framework's back; without this patch the
// framework's next removeChild or insertBefore throws and the whole screen is lost.

export function makeDomTolerantOfMovedNodes(): void {
  const originalRemoveChild = Node.prototype.removeChild;
  Node.prototype.removeChild = function removeChild<T extends Node>(this: Node, child: T): T {
    if (child.parentNode !== this) {
      if (child.parentNode !== null) child.parentNode.removeChild(child);
      return child;
    }
    return originalRemoveChild.call(this, child) as T;
  };

  const originalInsertBefore = Node.prototype.insertBefore;
  Node.prototype.insertBefore = function insertBefore<T extends Node>(
    this: Node,
    node: T,
    reference: Node | null,
  ): T {
    if (reference !== null && reference.parentNode !== this) {
      if (reference.parentNode !== null) return reference.parentNode.insertBefore(node, reference);
      return originalInsertBefore.call(this, node, null) as T;
    }
    return originalInsertBefore.call(this, node, reference) as T;
  };
}
