// The dialog of one tree node, open while there is a node to edit.

import { FormDialog } from '../../core';
import { Fragment, type ReactNode } from 'react';

export function NodeDialog<Node extends { id: string }>(props: {
  node: Node | null;
  onClose: () => void;
  title: string;
  description: string;
  children: (node: Node) => ReactNode;
}) {
  const { node } = props;
  return (
    <FormDialog
      open={node !== null}
      onOpenChange={(open) => !open && props.onClose()}
      title={props.title}
      description={props.description}
    >
      {/* Keyed so that each node's form starts from its stored values. */}
      {node !== null && <Fragment key={node.id}>{props.children(node)}</Fragment>}
    </FormDialog>
  );
}
