import js from '@eslint/js';
import globals from 'globals';
import reactHooks from 'eslint-plugin-react-hooks';
import tseslint from 'typescript-eslint';

const featureFolders = [
  'core',
  'desktop',
  'books',
  'editor',
  'progress',
  'planner',
  'series',
  'ai',
  'community',
  'challenges',
  'bylane',
  'sparkjar',
  'settings',
  'dashboard',
];

export default tseslint.config(
  { ignores: ['dist', 'node_modules'] },
  js.configs.recommended,
  ...tseslint.configs.strict,
  {
    files: ['**/*.{ts,tsx}'],
    languageOptions: { globals: { ...globals.browser } },
    plugins: { 'react-hooks': reactHooks },
    rules: {
      'react-hooks/rules-of-hooks': 'error',
      'react-hooks/exhaustive-deps': 'error',
      '@typescript-eslint/consistent-type-imports': 'error',
      '@typescript-eslint/no-unused-vars': ['error', { argsIgnorePattern: '^_' }],
    },
  },
  // A feature folder is reached from other folders only through its index.ts.
  ...featureFolders.map((feature) => ({
    files: [`${feature}/**/*.{ts,tsx}`],
    rules: {
      'no-restricted-imports': [
        'error',
        {
          patterns: featureFolders
            .filter((other) => other !== feature)
            .map((other) => ({
              // Tests of every feature share core's fakes through core/testing's index.
              group: [
                `**/${other}/**`,
                `!**/${other}/index`,
                ...(other === 'core' ? ['!**/core/testing', '!**/core/testing/index'] : []),
              ],
              message: `Import ${other} through its index.ts.`,
            })),
        },
      ],
    },
  })),
);
